#pragma once
// Qt keeps every character a user edit removes or inserts for undoing it,
// without limit, even where the text comes out the same: a paste of 100'000
// characters over the last one, repeated, grew the program by a megabyte
// each time. Each editing action is reckoned at most at what it can remove
// and insert; past Limit characters since the history last began, it is
// dropped, so undo reaches back over ordinary typing but not over a mass of
// text. A program write starts it afresh, as it clears Qt's history too.

#include <QObject>

class QLineEdit;

class UndoBudget : public QObject {
public:
    static constexpr qsizetype Limit = 4096;

    // A child of `edit`, watching its input.
    explicit UndoBudget(QLineEdit* edit);
    void ProgramWrote() { spent_ = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Drop();

    QLineEdit* edit_;
    qsizetype spent_ = 0;
};
