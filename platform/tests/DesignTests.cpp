// Loading a design and its failures.
#include "ComponentTest.h"
#include "Design.h"
#include "DesignClasses.h"
#include "Errors.h"
#include "TestForm.h"
#include "NamedRows.h"
#include "NoDescriptorToSpare.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

std::vector<std::string> probeLog;

// Records its creation and every setting applied to it.
class TProbe : public TComponent {
public:
    explicit TProbe(TComponent* Owner) : TComponent(Owner) { probeLog.push_back("create"); }
    void ReadSetting(const std::string& name, const DesignValue&) override {
        probeLog.push_back(std::string(Name().str()) + "." + name);
    }
    void Loaded() override { probeLog.push_back(std::string(Name().str()) + " loaded"); }
};

class TOrderForm : public TForm {
public:
    explicit TOrderForm(TComponent* Owner) : TForm(Owner, "TOrderForm", {}) {}
};

class Design : public ComponentTest {};

TEST_F(Design, ComponentsAndSettingsApplyInStoredOrder) {
    RegisterClass("TProbe", [](TComponent* owner) -> TComponent* { return new TProbe(owner); });
    probeLog.clear();
    TOrderForm form(owner.get());
    EXPECT_EQ(probeLog, (std::vector<std::string>{"create", "First.Zeta", "First.Alpha", "First.Mid", "create",
                                                  "Second.Beta", "First loaded", "Second loaded"}));
    EXPECT_EQ(form.Name(), "OrderForm");
    EXPECT_EQ(form.Caption(), "Order");
}

TEST_F(Design, ControlsTakeTheirSettings) {
    TTestForm form(owner.get());
    EXPECT_EQ(form.Label1->Caption(), "\xBD\xC3\xB0\xA3");  // 시간 in code page 949
    EXPECT_EQ(form.Button1->Caption(), "\xBD\xC3\xC0\xDB");  // 시작
    EXPECT_EQ(form.Masked->EditMask(), "99");
    EXPECT_FALSE(form.Plain->IsMasked());
    EXPECT_EQ(form.Button1->Widget()->geometry(), QRect(4, 30, 80, 25));
    EXPECT_EQ(form.Button1->Widget()->parentWidget(), form.Widget());
    EXPECT_TRUE(form.Timer1->Armed());
    EXPECT_EQ(form.Timer1->Interval(), 10u);
}

TEST_F(Design, MissingDesignFailsWithResNotFound) {
    try {
        TForm form(owner.get(), "TForm1", {});  // these tests embed no design of TForm1
        FAIL() << "loaded a design that is not there";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TForm1 not found");
    }
    EXPECT_EQ(owner->ComponentCount(), 0);
}

// The test form's design without its timer's handler, which it binds last.
class TWithoutTimerHandler : public TForm {
public:
    explicit TWithoutTimerHandler(TComponent* Owner)
        : TForm(Owner, "TTestForm",
                {Method("FormCreate", this, &TWithoutTimerHandler::Handler),
                 Method("Button1Click", this, &TWithoutTimerHandler::Handler)}) {}
    void Handler(TObject*) {}
};

TEST_F(Design, FailingLastSettingLeavesNoHalfBuiltForm) {
    try {
        TWithoutTimerHandler form(owner.get());
        FAIL() << "the handler was bound";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Error reading Timer1.OnTimer: Invalid property value");
    }
    // The half-built form and its controls are gone again.
    EXPECT_EQ(owner->ComponentCount(), 0);
}

struct BadDesign {
    const char* name;
    const char* text;
    const char* message;
};

class BadDesigns : public ComponentTest, public ::testing::WithParamInterface<BadDesign> {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        RegisterDesignClasses();  // as a form does
    }
};

TEST_P(BadDesigns, FailWithTheSettingNamed) {
    TComponent root(nullptr);
    try {
        ApplyDesign(root, ParseDesign(GetParam().text));
        FAIL() << "the design loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDesigns,
    ::testing::Values(
        BadDesign{"UnknownSetting", "object R: TR\n object Label1: TLabel\n  Colour = 1\n end\nend",
                  "Error reading Label1.Colour: Property Colour does not exist"},
        // Only the controls that take the focus name an input method.
        BadDesign{"LabelWithAnInputMethod", "object R: TR\n object Label1: TLabel\n  ImeName = 'x'\n end\nend",
                  "Error reading Label1.ImeName: Property ImeName does not exist"},
        BadDesign{"WrongKindOfValue", "object R: TR\n object Label1: TLabel\n  Left = 'x'\n end\nend",
                  "Error reading Label1.Left: Invalid property value"},
        BadDesign{"HandlerNotPublished", "object R: TR\n object B: TButton\n  OnClick = Nothing\n end\nend",
                  "Error reading B.OnClick: Invalid property value"},
        // The window could not show it: refused, not shown as "?".
        BadDesign{"TextOutsideTheCodePage", "object R: TR\n object L: TLabel\n  Caption = '😀'\n end\nend",
                  "Error reading L.Caption: Invalid property value"},
        BadDesign{"UnsupportedMask", "object R: TR\n object M: TMaskEdit\n  EditMask = '!99'\n end\nend",
                  "Error reading M.EditMask: Invalid property value"},
        BadDesign{"UnregisteredClass", "object R: TR\n object X: TNope\n end\nend", "Class TNope not found"},
        BadDesign{"UnclosedObject", "object R: TR\n Left = 1\n", "Invalid design at line 2"},
        BadDesign{"UnclosedString", "object R: TR\n object L: TLabel\n  Caption = 'abc\n end\nend",
                  "Invalid design at line 3"}),
    rows::ByName());

TEST(DesignText, ValuesKeepTheirKindAndText) {
    const DesignObject d = ParseDesign(
        "object F: TF\n  A = -11\n  B = 38405.4154398148\n  C = clBtnFace\n  D = 'it''s 시간'\n  E = []\n"
        "  F = [x, y]\nend\n");
    ASSERT_EQ(d.settings.size(), 6u);
    EXPECT_EQ(d.settings[0].value.AsInt(), -11);
    EXPECT_EQ(d.settings[1].value.AsNumber(), 38405.4154398148);
    EXPECT_EQ(d.settings[2].value.AsIdent(), "clBtnFace");
    EXPECT_EQ(d.settings[3].value.AsString(), "it's \xBD\xC3\xB0\xA3");
    EXPECT_EQ(d.settings[4].value.kind, DesignValue::Kind::Set);
    EXPECT_EQ(d.settings[4].value.text, "");
    EXPECT_EQ(d.settings[5].value.text, "x,y");
}

// Regression: with no descriptor left for the conversion's module, the text
// read "Invalid property value". In a child that has converted nothing yet,
// whose limit of open files is the next descriptor.
TEST(DesignText, TextWhoseConversionTheSystemRefusesIsARefusedResource) {
    const DesignValue hangul{DesignValue::Kind::String, "\xEC\x8B\x9C\xEA\xB0\x84"};
    const int status = ExitStatusWithNoDescriptorToSpare([&] {
        try {
            hangul.AsString();
        } catch (const EOutOfResources&) {
            return 0;
        } catch (const Exception&) {
            return 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0) << "1: converted; 2: another error; 3: the limit not set";
}

}  // namespace
