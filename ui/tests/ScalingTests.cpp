// The window at every logical density from 72 to 288 pixels per inch: its
// size follows its controls, every control lies inside it, the masked edits
// lie over the blanks of the remaining-time box, and each shows its two
// digits whole. ctest runs it under scale factors from 0.5 to 3, as the
// device pixel ratio changes how fonts draw; a density with a rounding
// policy of X11 comes to one of these pairs (Xft.dpi 144 rounded gives 72
// ppi at a ratio of 2, passed through 96 ppi at 1.5).
#include "WindowFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The columns of `image` that hold ink: pixels clearly darker than the
// white background, as even the smallest digits draw some.
std::vector<int> InkColumns(const QImage& image) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 192) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// "00" as a borderless field draws it when it has all the room it wants:
// the same drawing, so that it compares to the column at any pixel ratio.
QImage WholeDigits(const QLineEdit& like) {
    QLineEdit wide("00");
    wide.setFrame(false);
    wide.setFont(like.font());
    wide.setTextMargins(like.textMargins());
    wide.resize(like.width() * 4, like.height());
    return wide.grab().toImage();
}

// The x of the start of `edit`'s text: where the caret stands before its
// first character, found through what the edit says of its own points.
double TextStart(QLineEdit& edit) {
    const int middle = edit.height() / 2;
    int x = 0;
    while (x < edit.width() && edit.cursorPositionAt(QPoint(x, middle)) == 0) ++x;
    // x is now the middle of the first character.
    return x - QFontMetricsF(edit.font()).horizontalAdvance(edit.text().left(1)) / 2.0;
}

class Scaling : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (!DesignFontInstalled()) GTEST_SKIP() << DesignFontMissing;
    }
};

TEST_P(Scaling, KeepsEveryControlInsideAndEveryFieldWhole) {
    // A scale factor below 1 comes to the forms as a lower density.
    const int ppi = qRound(GetParam() * ScaleFactorBelowOne());
    app->SetPixelsPerInch(ppi);
    TForm1& form = Create();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    const QRect client(0, 0, form.ClientWidth(), form.ClientHeight());
    const double scale = static_cast<double>(form.TextHeight()) / 13.0;

    // The window's size follows its controls.
    if (ppi == 96) {
        EXPECT_EQ(form.Widget()->frameGeometry().size(), QSize(286, 163));
    }
    EXPECT_NEAR(form.Width(), 286 * scale, 2.0);
    EXPECT_NEAR(form.Height(), 163 * scale, 2.0);
    for (int i = 0; i < form.ComponentCount(); ++i) {
        if (auto* c = dynamic_cast<TControl*>(form.Components(i))) {
            EXPECT_TRUE(client.contains(c->Widget()->geometry())) << c->Name().str() << " at " << ppi << " ppi";
        }
    }

    // The box's text as drawn, and where its runs of blanks before its
    // words begin.
    auto* box = static_cast<QLineEdit*>(form.edit2->Widget());
    const int frameWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const QRect inside = box->geometry().adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
    const QImage boxImage = box->grab().toImage();
    const double boxRatio = boxImage.devicePixelRatio();
    std::vector<double> boxInk;  // in the window's coordinates, inside the border
    for (const int column : InkColumns(boxImage.copy(QRect(0, qRound((frameWidth + 1) * boxRatio), boxImage.width(),
                                                           qRound((box->height() - 2 * frameWidth - 2) * boxRatio))))) {
        const double x = box->x() + column / boxRatio;
        if (x > inside.left() && x < inside.right()) boxInk.push_back(x);
    }
    box->setCursorPosition(0);
    const double textLeft = box->x() + TextStart(*box);
    const QFontMetricsF boxFont(box->font(), box);
    const QString text = box->text();

    const TMaskEdit* fields[] = {form.MaskEdit1, form.MaskEdit2, form.MaskEdit3};
    qsizetype wordEnd = 0;
    double previousInk = inside.left();  // the ink before the run: the border, then each word's
    for (const TMaskEdit* m : fields) {
        SCOPED_TRACE(m->Name().str() + " at " + std::to_string(ppi) + " ppi");
        auto* field = static_cast<QLineEdit*>(m->Widget());
        EXPECT_TRUE(inside.contains(field->geometry()))
            << "inside (" << inside.x() << "," << inside.y() << " " << inside.width() << "x" << inside.height() << "), field ("
            << field->x() << "," << field->y() << " " << field->width() << "x" << field->height() << ")";

        // The word is the first ink after its run of blanks begins.
        const double blanksLeft = textLeft + boxFont.horizontalAdvance(text.left(wordEnd));
        const qsizetype word = text.indexOf(QRegularExpression("\\S"), wordEnd);
        wordEnd = text.indexOf(QChar(' '), word);
        // Rounding moves drawn text by a pixel or so against the metrics:
        // the middle of the run is clear of both words.
        const double runMiddle = (blanksLeft + textLeft + boxFont.horizontalAdvance(text.left(word))) / 2.0;
        const auto wordInk = std::find_if(boxInk.begin(), boxInk.end(), [&](double x) { return x >= runMiddle; });
        ASSERT_NE(wordInk, boxInk.end());
        const double wordLeft = *wordInk;

        // Two whole zeros, as wide as the field's font makes them and drawn
        // as a field with room to spare draws them, their ink between the
        // ink before the run and the word's.
        ASSERT_EQ(m->Text(), "00");
        EXPECT_LE(QFontMetricsF(field->font(), field).horizontalAdvance("00"), field->width());
        const QImage drawn = field->grab().toImage();
        const std::vector<int> ink = InkColumns(drawn), whole = InkColumns(WholeDigits(*field));
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.size(), whole.size()) << "cut: " << ink.size() << " columns of ink where whole digits have "
                                            << whole.size();
        const double inkLeft = field->x() + ink.front() / drawn.devicePixelRatio();
        const double inkRight = field->x() + ink.back() / drawn.devicePixelRatio();
        EXPECT_GT(inkLeft, previousInk);
        EXPECT_LT(inkRight, wordLeft);
        const auto wordInkEnd = std::find_if(wordInk, boxInk.end(), [&](double x) {
            return x > textLeft + boxFont.horizontalAdvance(text.left(wordEnd));
        });
        previousInk = wordInkEnd == wordInk ? wordLeft : *std::prev(wordInkEnd);
    }
}

std::vector<int> EveryDensity() {
    std::vector<int> ppi;
    for (int p = 72; p <= 288; ++p) ppi.push_back(p);
    return ppi;
}

INSTANTIATE_TEST_SUITE_P(Densities, Scaling, ::testing::ValuesIn(EveryDensity()),
                         [](const auto& info) { return std::to_string(info.param) + "ppi"; });

}  // namespace
