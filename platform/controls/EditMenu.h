#pragma once
// A line edit's context menu that never reads the clipboard. Qt's own asks
// the clipboard whether it holds text, to enable Paste, and that read waits
// for the program that owns the clipboard, up to seconds when it hangs.
// This one has Qt's items, texts and shortcuts, and offers Paste whenever
// the edit takes text: a paste of an empty clipboard changes nothing.

#include <QObject>

class QLineEdit;

class EditMenu : public QObject {
public:
    // A child of `edit`; opens in place of Qt's menu wherever the edit's
    // policy asks for the default one.
    explicit EditMenu(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
};
