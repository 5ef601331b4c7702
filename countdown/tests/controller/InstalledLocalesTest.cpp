// Every locale the machine has (`locale -a`), and locales made by hand
// with localedef: their settings are read, their clock texts read back,
// and the window's events run under them.

#include "CountdownFixture.h"
#include "LocaleSource.h"
#include "NamedRows.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// glibc's newlocale keeps the folders of LOCPATH it split, and never frees
// them: not this program's to mend. The frame reads __argz_add_sep up to
// glibc 2.36 and argz_add_sep by 2.41; the pattern matches within a name.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }
#endif

namespace countdown_test {
namespace {

using rows::PrintTo;

std::vector<std::string> InstalledLocales() {
    std::vector<std::string> names;
    if (FILE* list = popen("locale -a 2>/dev/null", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, list)) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
            if (!name.empty()) names.push_back(name);
        }
        pclose(list);
    }
    return names;
}

class InstalledLocale : public ::testing::TestWithParam<std::string> {};

TEST(InstalledLocales, AreManyAsWithEveryLocaleOfDebian) {
    // locales-all holds some five hundred; a handful means it is missing.
    const std::size_t installed = InstalledLocales().size();
    if (installed <= 300u)
        GTEST_SKIP() << "not installed: Debian's locales-all (locale -a lists " << installed << " locales)";
}

// Steps of 61 s meet every hour, minute and second of the day.
void ExpectClockTextsReadBack(const TFormatSettings& fs) {
    for (int s = 0; s < 86'400; s += 61) {
        const TDateTime value = s / 86'400.0;
        const AnsiString text = TimeToStr(value, fs);
        TDateTime read = -1;
        ASSERT_NO_THROW(read = StrToTime(text, fs)) << "'" << text.str() << "'";
        ASSERT_EQ(std::llround(read * 86'400), s) << "'" << text.str() << "'";
    }
}

// FormCreate, a countdown of three seconds and a stop.
void ExpectTheWindowsEventsRun(const TFormatSettings& fs) {
    SimulatedClock clock(At(14, 59, 58, 250));
    FakeControls controls;
    Countdown countdown(clock, controls, fs);

    ASSERT_NO_THROW(countdown.FormCreate());
    EXPECT_EQ(controls.clockText, TimeToStr(Hms(14, 59, 58), fs));
    EXPECT_NEAR(controls.picker, 38405 + Hms(14, 59, 58), 1e-9);
    ASSERT_NO_THROW(countdown.Timer1Timer());
    EXPECT_EQ(controls.clockText, TimeToStr(Today + Hms(14, 59, 58, 250), fs));

    controls.Type("00", "00", "03");
    ASSERT_NO_THROW(countdown.Button1Click());
    EXPECT_EQ(controls.Shown(), "00,00,03");
    for (const char* shown : {"00,00,02", "00,00,01", "00,00,00"}) {
        clock.Advance(1'000);
        ASSERT_NO_THROW(countdown.Timer1Timer());
        EXPECT_EQ(controls.Shown(), shown);
    }
    ASSERT_NO_THROW(countdown.Button1Click());
    EXPECT_EQ(controls.caption, StartCaption);
    EXPECT_EQ(controls.Shown(), "00,00,00");
}

TEST_P(InstalledLocale, ClockTextsReadBackToTheirTime) {
    ExpectClockTextsReadBack(ReadFormatSettings(PosixLocale(GetParam())));
}

TEST_P(InstalledLocale, TheWindowsEventsRunWithoutAnError) {
    ExpectTheWindowsEventsRun(ReadFormatSettings(PosixLocale(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledLocale, ::testing::ValuesIn(InstalledLocales()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

// Hand-made time data on the C library's path: T_FMT, T_FMT_AMPM and the
// designators of a locale otherwise en_US.
struct HandMadeCase {
    const char* name;
    const char* tFmt;
    const char* tFmtAmpm;
    const char* amPm;  // localedef's am_pm line
    char separator;    // the settings the clock then has
    AnsiString am, pm;
};

const HandMadeCase HandMade[] = {
    {"Control_Readable", "%I:%M:%S %p", "%I:%M:%S %p", "\"AM\";\"PM\"", ':', "AM", "PM"},
    // Regression: "'145503' is not a valid date and time." before the window opened.
    {"NoSeparator", "%H%M%S", "%I%M%S %p", "\"AM\";\"PM\"", ':', "AM", "PM"},
    {"BlankSeparator", "%H %M %S", "%I %M %S %p", "\"AM\";\"PM\"", ':', "AM", "PM"},
    {"DigitSeparator", "%H0%M0%S", "%I0%M0%S %p", "\"AM\";\"PM\"", ':', "AM", "PM"},
    {"ColonInsideTheDesignators", "%I:%M:%S %p", "%I:%M:%S %p", "\"a:m\";\"p:m\"", ':', "a:m", "p:m"},
    {"TwelveHourWithoutDesignators", "%r", "%I.%M.%S %p", "\"\";\"\"", '.', KoreanAM, KoreanPM},
};

class HandMadeLocale : public ::testing::TestWithParam<HandMadeCase> {
protected:
    // Each hand-made locale copies en_US from the C library's sources.
    static constexpr const char* Sources = "/usr/share/i18n/locales/en_US";
    static bool LocaleDefInstalled() {
        return std::filesystem::exists(Sources) && std::system("command -v localedef >/dev/null") == 0;
    }

    void SetUp() override {
        if (!LocaleDefInstalled())
            GTEST_SKIP() << "not installed: localedef and the locales' sources, " << Sources << " (Debian's locales)";
    }

    static void SetUpTestSuite() {
        if (!LocaleDefInstalled()) return;
        folder_ = std::filesystem::temp_directory_path() / ("countdown-locales-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::string commands;
        for (const HandMadeCase& c : HandMade) {
            const std::filesystem::path source = folder_ / (std::string(c.name) + ".src");
            std::ofstream(source) << "LC_IDENTIFICATION\ncopy \"en_US\"\nEND LC_IDENTIFICATION\n"
                                     "LC_CTYPE\ncopy \"en_US\"\nEND LC_CTYPE\n"
                                     "LC_NUMERIC\ncopy \"en_US\"\nEND LC_NUMERIC\n"
                                     "LC_TIME\n"
                                     "abday \"Sun\";\"Mon\";\"Tue\";\"Wed\";\"Thu\";\"Fri\";\"Sat\"\n"
                                     "day \"Sunday\";\"Monday\";\"Tuesday\";\"Wednesday\";\"Thursday\";\"Friday\";"
                                     "\"Saturday\"\n"
                                     "abmon \"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";"
                                     "\"Oct\";\"Nov\";\"Dec\"\n"
                                     "mon \"January\";\"February\";\"March\";\"April\";\"May\";\"June\";\"July\";"
                                     "\"August\";\"September\";\"October\";\"November\";\"December\"\n"
                                     "d_t_fmt \"%a %d %b %Y %T\"\nd_fmt \"%m/%d/%Y\"\n"
                                  << "t_fmt \"" << c.tFmt << "\"\nt_fmt_ampm \"" << c.tFmtAmpm << "\"\nam_pm " << c.amPm
                                  << "\nEND LC_TIME\n";
            commands += "localedef -c -i " + source.string() + " -f UTF-8 " +
                        (folder_ / (std::string(c.name) + ".UTF-8")).string() + " >/dev/null 2>&1 & ";
        }
        // Side by side: each takes about a second. Warnings give a non-zero
        // status, so each locale is checked for by its files.
        const int status = std::system((commands + "wait").c_str());
        static_cast<void>(status);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    // newlocale looks in LOCPATH only while it is set.
    static TFormatSettings Read(const char* name) {
        setenv("LOCPATH", folder_.c_str(), 1);
        const PosixLocale locale(std::string(name) + ".UTF-8");
        unsetenv("LOCPATH");
        return ReadFormatSettings(locale);
    }

    static inline std::filesystem::path folder_;
};

TEST_P(HandMadeLocale, KeepsItsClockTextsReadable) {
    const HandMadeCase& c = GetParam();
    const TFormatSettings fs = Read(c.name);
    ASSERT_EQ(std::filesystem::exists(folder_ / (std::string(c.name) + ".UTF-8") / "LC_TIME"), true)
        << "localedef made no locale";
    EXPECT_EQ(fs.TimeSeparator, c.separator);
    EXPECT_EQ(fs.TimeAMString, c.am);
    EXPECT_EQ(fs.TimePMString, c.pm);
    ExpectClockTextsReadBack(fs);
    ExpectTheWindowsEventsRun(fs);
}

INSTANTIATE_TEST_SUITE_P(LocaleDef, HandMadeLocale, ::testing::ValuesIn(HandMade),
                         rows::ByName());

}  // namespace
}  // namespace countdown_test
