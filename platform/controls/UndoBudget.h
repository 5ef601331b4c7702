#pragma once
// Qt keeps every character a user edit removes or inserts for undoing it,
// without limit, even where the text comes out the same: a paste of 100'000
// characters over the last one, repeated, grew the program by a megabyte
// each time. Each edit is reckoned, once it is done, at what it removed and
// inserted; past Limit characters since the history last began, it is
// dropped, so undo reaches back over ordinary typing but not over a mass of
// text. A program write starts it afresh, as it clears Qt's history too.
// Nothing here reads the clipboard: a read of a selection another program
// owns waits for that program.

#include <QObject>
#include <QString>

class QLineEdit;

class UndoBudget : public QObject {
public:
    static constexpr qsizetype Limit = 4096;

    // A child of `edit`, watching its input and its user edits.
    explicit UndoBudget(QLineEdit* edit);
    void ProgramWrote();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edited(const QString& now);
    void Drop();

    QLineEdit* edit_;
    // The text and the selection's length as the last input arrived, or
    // as the program last wrote.
    QString before_;
    qsizetype selected_ = 0;
    qsizetype spent_ = 0;
};
