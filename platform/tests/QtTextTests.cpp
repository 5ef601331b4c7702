// Qt's own texts follow the user's language as Qt reads it (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG), while the clock text follows the time locale.
// Qt reads the environment once per process: CMakeLists.txt runs this
// program once for each row of its table, under that row's environment,
// and names the test that row expects.
#include "BoxReader.h"
#include "Cp949.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "TestForm.h"
#include "TimeText.h"
#include "WidgetTest.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

namespace {

// A text as shown: without its mnemonic ("&" or, in Korean, "(&X)") and
// without the shortcut after a tab.
QString Shown(QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&'));
}

// The items of the context menu `control` opens, as shown (a read-only
// edit's has no Undo, Cut, Paste or Delete).
QStringList ContextMenu(QWidget* control) {
    QStringList items;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible() && items.isEmpty()) {
                for (const QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator()) items << Shown(a->text());
                menu->close();
            }
    });
    poll.start(5);
    // Some menus run a loop of their own, some only pop up.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &event);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !items.isEmpty(); }, 2000)) << "no context menu";
    return items;
}

struct QtTexts {
    QString ok;           // the exception box's button
    QStringList edit;     // an edit's context menu
    QStringList picker;   // the picker's
    std::string clock;    // 14:00:00 in the time locale's settings, code page 949
};

class QtText : public WidgetTest {
protected:
    QtTexts Read() {
        QtTexts texts;
        TTestForm form(app.get());
        ShowAndActivate(form);
        texts.edit = ContextMenu(form.Edit1->Widget());
        texts.picker = ContextMenu(form.Picker->Widget());
        BoxReader boxes([&](std::size_t, QMessageBox& box) { texts.ok = Shown(box.button(QMessageBox::Ok)->text()); });
        app->ShowException(EConvertError("x"));
        texts.clock = TimeToStr(14.0 / 24, GetFormatSettings()).str();
        return texts;
    }
};

const std::string KoreanClock = Utf16ToCp949(u"오후 2:00:00");

TEST_F(QtText, IsKorean) {
    const QtTexts texts = Read();
    EXPECT_EQ(texts.ok, QString::fromUtf8("확인"));
    EXPECT_EQ(texts.edit, QString::fromUtf8("실행 취소,다시 실행,잘라내기,복사,붙여넣기,삭제,모두 선택").split(','));
    EXPECT_EQ(texts.picker, QString::fromUtf8("복사,모두 선택,한 단계 위로,한 단계 아래로").split(','));
    EXPECT_EQ(texts.clock, KoreanClock);
}

TEST_F(QtText, IsEnglish) {
    const QtTexts texts = Read();
    EXPECT_EQ(texts.ok, "OK");
    EXPECT_EQ(texts.edit, QString("Undo,Redo,Cut,Copy,Paste,Delete,Select All").split(','));
    EXPECT_EQ(texts.picker, QString("Copy,Select All,Step up,Step down").split(','));
    EXPECT_EQ(texts.clock, KoreanClock);
}

}  // namespace
