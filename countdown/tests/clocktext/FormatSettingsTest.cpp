/*
 * Checks how the clock-text settings are put together from locale items, and that times written
 * with them read back. ReadFormatSettings asks a LocaleSource for one item at a time; FakeLocale
 * stands in as a source whose answers and failures the tests choose, while PosixLocale is tested
 * by locale name. There are two sets of substitutes to keep apart: the fallbacks, for queries that
 * fail, and the Korean reference, for designators that would not read back. ItemFromFormats, which
 * derives items from the C library's format strings, is tested on its own. The UserLocale tests
 * change the process environment and restore it afterwards.
 */
#include "FormatSettings.h"
#include "LocaleSource.h"
#include "ReadTime.h"
#include "TimeText.h"
#include "Reference.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

// Field by field, so that a failure names the setting.
void ExpectSettings(const TFormatSettings& fs, char timeSep, const AnsiString& am, const AnsiString& pm, char decimal,
                    const char* longTime) {
    EXPECT_EQ(fs.TimeSeparator, timeSep);
    EXPECT_EQ(fs.TimeAMString.str(), am.str());
    EXPECT_EQ(fs.TimePMString.str(), pm.str());
    EXPECT_EQ(fs.DecimalSeparator, decimal);
    EXPECT_EQ(fs.LongTimeFormat.Text().str(), longTime);
}

// The Korean reference: the designator stands before the hour, and the hour has no leading zero.
void ExpectReference(const TFormatSettings& fs) { ExpectSettings(fs, ':', KoreanAM, KoreanPM, '.', "AMPM h:mm:ss"); }

// The settings left when the queries fail: English designators, placed after the time.
void ExpectFallbacks(const TFormatSettings& fs) { ExpectSettings(fs, ':', "am", "pm", '.', "h:mm:ss AMPM"); }

// Answers the items it holds by the capacity rule, fails the rest, and
// notes the capacity each query offered.
class FakeLocale final : public LocaleSource {
public:
    explicit FakeLocale(std::map<LocaleItem, std::string> items) : items_(std::move(items)) {}
    std::optional<AnsiString> Query(LocaleItem item, std::size_t capacity) const override {
        // Noted before the lookup, so that a query that fails counts as asked. Only the last
        // capacity for each item is kept.
        asked_[item] = capacity;
        const auto found = items_.find(item);
        // The terminator counts: "::" needs 3 bytes and fails at a capacity of 2, while 255 bytes
        // just fit into 256. An item held as "" is an answer of its own and not a failure.
        if (found == items_.end() || found->second.size() + 1 > capacity) return std::nullopt;
        return AnsiString(found->second);
    }
    // at() throws for an item that was never asked for, so a query left out fails the test and
    // does not read as a capacity of 0.
    std::size_t Asked(LocaleItem item) const { return asked_.at(item); }

private:
    std::map<LocaleItem, std::string> items_;
    // Mutable because Query is const in the interface but has to note what it was asked.
    mutable std::map<LocaleItem, std::size_t> asked_;
};

using enum LocaleItem;

TEST(FormatSettings, KoreanLocaleGivesTheReference) {
    ExpectReference(ReadFormatSettings(KoreanLocale()));
    // The designator needs 4 bytes and its terminator.
    EXPECT_FALSE(KoreanLocale().Query(AMDesignator, 4).has_value());
    EXPECT_EQ(KoreanLocale().Query(AMDesignator, 5), KoreanAM);
}

// A source that holds nothing fails each query.
TEST(FormatSettings, FailedQueriesFallBack) { ExpectFallbacks(ReadFormatSettings(FakeLocale({}))); }

// Where the clock texts stay readable: on a 24-hour clock the designators
// are never shown. An empty time separator never is (see below).
TEST(FormatSettings, EmptyItemsGiveEmptySettings) {
    // The time separator is absent from the map, so its query fails and gives ':'. The other items
    // answer with an empty text, which is kept: the designators become "" and not "am" and "pm",
    // and the decimal separator becomes the zero byte and not '.'.
    const FakeLocale source({{TimeFormat, "1"}, {AMDesignator, ""}, {PMDesignator, ""}, {DecimalSeparator, ""}});
    ExpectSettings(ReadFormatSettings(source), ':', "", "", '\0', "h:mm:ss");
}

TEST(FormatSettings, OneByteSettingsAskForTwoBytesAndTextsFor256) {
    const FakeLocale source({});
    // The settings are dropped; what counts is what the call asked of the source.
    ReadFormatSettings(source);
    // Two bytes are one character and its terminator, so a longer separator fails as a query and
    // is not cut to its first byte. For the designators, 256 leaves room for 255 bytes.
    for (LocaleItem item : {TimeSeparator, DecimalSeparator}) EXPECT_EQ(source.Asked(item), 2u);
    for (LocaleItem item : {AMDesignator, PMDesignator}) EXPECT_EQ(source.Asked(item), 256u);
}

TEST(FormatSettings, LongerValuesFailAndFallBack) {
    // A 24-hour clock, so that the long designator is never cut.
    const FakeLocale source({{TimeFormat, "1"}, {TimeSeparator, "::"}, {DecimalSeparator, ",,"},
                             {AMDesignator, std::string(255, 'a')}, {PMDesignator, std::string(256, 'p')}});
    // "::" and ",," need 3 bytes where 2 are offered, and the 256 bytes of the PM text need 257.
    // These three queries fail, and their items fall back one by one, without touching the AM
    // text.
    const TFormatSettings fs = ReadFormatSettings(source);
    EXPECT_EQ(fs.TimeSeparator, ':');
    EXPECT_EQ(fs.DecimalSeparator, '.');
    EXPECT_EQ(fs.TimeAMString.Length(), 255);  // fits with its terminator
    EXPECT_EQ(fs.TimePMString.str(), "pm");
}

TEST(FormatSettings, OneByteValuesAreTaken) {
    // One byte and its terminator fill the offered capacity of 2 exactly.
    const FakeLocale source({{TimeSeparator, "."}, {DecimalSeparator, ","}});
    const TFormatSettings fs = ReadFormatSettings(source);
    EXPECT_EQ(fs.TimeSeparator, '.');
    EXPECT_EQ(fs.DecimalSeparator, ',');
}

// Locale data whose clock texts would not read back: the item at fault
// falls back to the reference item, the rest stay.
struct UnreadableRow {
    const char* name;
    // Items left out of the map fail their query, so a row sets only what it is about.
    std::map<LocaleItem, std::string> items;
    char separator;
    AnsiString am, pm;
    const char* longTime;
};

class UnreadableItems : public testing::TestWithParam<UnreadableRow> {};

TEST_P(UnreadableItems, FallBackToTheReference) {
    const UnreadableRow& row = GetParam();
    const TFormatSettings fs = ReadFormatSettings(FakeLocale(row.items));
    EXPECT_EQ(fs.TimeSeparator, row.separator);
    EXPECT_EQ(fs.TimeAMString, row.am);
    EXPECT_EQ(fs.TimePMString, row.pm);
    EXPECT_EQ(fs.LongTimeFormat.Text().str(), row.longTime);
    // Writes a time and reads it back, and expects the same double. The step of 7 seconds has no
    // factor in common with 60 or 24, so all values of the second, the minute and the hour still
    // occur, with a seventh of the work.
    for (int s = 0; s < 86'400; s += 7)
        ASSERT_EQ(StrToTime(TimeToStr(s / 86'400.0, fs), fs), s / 86'400.0) << TimeToStr(s / 86'400.0, fs).str();
}

// A 12-hour clock with the designator after the time. The designator rows need it, since a 24-hour
// clock does not show the designators and so cannot be misread through them.
const std::map<LocaleItem, std::string> TwelveHourAfter = {{TimeFormat, "0"}, {TimeMarkPosition, "0"}};

std::map<LocaleItem, std::string> With(std::map<LocaleItem, std::string> items,
                                       const std::map<LocaleItem, std::string>& more) {
    // Entries of `more` replace those already there. `items` is a copy, so the shared base map
    // stays as it is.
    for (const auto& [item, value] : more) items[item] = value;
    return items;
}

// A faulty separator becomes ':' alone. Designators are judged as a pair: in OneDesignatorEmpty
// the "AM" would do by itself, but both go to the Korean ones, so that the two always belong
// together. In PmStartsWithAm the morning text "a" is also the start of "am", so an afternoon time
// could be taken for a morning one. The 250 bytes of DesignatorLongerThanTheText do pass the
// query, as 251 fit into 256; it is the finished clock text that grows too long.
INSTANTIATE_TEST_SUITE_P(
    FormatSettings, UnreadableItems,
    testing::Values(
        UnreadableRow{"Control_ReadableItemsStay",
                      With(TwelveHourAfter, {{TimeSeparator, "."}, {AMDesignator, "a.m."}, {PMDesignator, "p.m."}}),
                      '.', "a.m.", "p.m.", "h:mm:ss AMPM"},
        // Regression: "145503" gave an error box before the window opened.
        UnreadableRow{"NoSeparator", {{TimeFormat, "1"}, {TimeSeparator, ""}}, ':', "am", "pm", "h:mm:ss"},
        UnreadableRow{"BlankSeparator", {{TimeFormat, "1"}, {TimeSeparator, " "}}, ':', "am", "pm", "h:mm:ss"},
        UnreadableRow{"DigitSeparator", {{TimeFormat, "1"}, {TimeSeparator, "5"}}, ':', "am", "pm", "h:mm:ss"},
        // hy_AM, ms_MY and sm_WS: 12:00:00 was noon and midnight alike.
        UnreadableRow{"TwelveHourWithoutDesignators",
                      With(TwelveHourAfter, {{TimeSeparator, "."}, {AMDesignator, ""}, {PMDesignator, ""}}), '.',
                      KoreanAM, KoreanPM, "h:mm:ss AMPM"},
        UnreadableRow{"OneDesignatorEmpty", With(TwelveHourAfter, {{AMDesignator, "AM"}, {PMDesignator, ""}}), ':',
                      KoreanAM, KoreanPM, "h:mm:ss AMPM"},
        // The designators are matched without regard to case.
        UnreadableRow{"DesignatorsDifferInCaseOnly", With(TwelveHourAfter, {{AMDesignator, "Pm"}, {PMDesignator, "pm"}}),
                      ':', KoreanAM, KoreanPM, "h:mm:ss AMPM"},
        UnreadableRow{"PmStartsWithAm", With(TwelveHourAfter, {{AMDesignator, "a"}, {PMDesignator, "am"}}), ':',
                      KoreanAM, KoreanPM, "h:mm:ss AMPM"},
        // After the seconds the decimal separator is read first.
        UnreadableRow{"DesignatorStartsWithTheDecimalSeparator",
                      With(TwelveHourAfter, {{AMDesignator, ".am"}, {PMDesignator, ".pm"}, {DecimalSeparator, "."}}),
                      ':', KoreanAM, KoreanPM, "h:mm:ss AMPM"},
        // Cut at 256 bytes, the text loses its seconds.
        UnreadableRow{"DesignatorLongerThanTheText",
                      With(TwelveHourAfter, {{AMDesignator, std::string(250, 'a')}, {PMDesignator, "pm"}}), ':',
                      KoreanAM, KoreanPM, "h:mm:ss AMPM"},
        UnreadableRow{"ColonInsideADesignatorReads", With(TwelveHourAfter, {{AMDesignator, "a:m"}, {PMDesignator, "p:m"}}),
                      ':', "a:m", "p:m", "h:mm:ss AMPM"},
        UnreadableRow{"SeparatorAndDesignatorsBoth",
                      With(TwelveHourAfter, {{TimeSeparator, ""}, {AMDesignator, ""}, {PMDesignator, ""}}), ':',
                      KoreanAM, KoreanPM, "h:mm:ss AMPM"}),
    rows::ByName());

struct LongTimeRow {
    const char* name;
    // Without a value the query for that item fails, which is not the same as the empty text of
    // EmptyIsNoInteger, even though both lead to the same format.
    std::optional<std::string> clock, leadingZero, markPosition;
    const char* format;
};

class LongTimeFormatFrom : public testing::TestWithParam<LongTimeRow> {};

TEST_P(LongTimeFormatFrom, ClockLeadingZeroAndMarkPosition) {
    std::map<LocaleItem, std::string> items;
    // An item goes into the map only if the row has a value for it; storing "" instead would turn
    // a failure into an answer.
    if (GetParam().clock) items[TimeFormat] = *GetParam().clock;
    if (GetParam().leadingZero) items[TimeLeadingZero] = *GetParam().leadingZero;
    if (GetParam().markPosition) items[TimeMarkPosition] = *GetParam().markPosition;
    EXPECT_EQ(ReadFormatSettings(FakeLocale(items)).LongTimeFormat.Text().str(), GetParam().format);
}

// An empty optional under a name that reads well in the rows below.
const std::optional<std::string> Fails;

// The three items act as switches: zero or not zero. The clock item chooses between 12 and 24
// hours, the leading zero between "h" and "hh", and the position puts AMPM before or after; on a
// 24-hour clock AMPM is dropped wherever it would stand. The texts are read by the rules of
// StrToInt, so " 1" is 1, while "1 " is no integer and counts as 0.
INSTANTIATE_TEST_SUITE_P(
    FormatSettings, LongTimeFormatFrom,
    testing::Values(LongTimeRow{"Reference", "0", "0", "1", "AMPM h:mm:ss"},
                    LongTimeRow{"AllFailed", Fails, Fails, Fails, "h:mm:ss AMPM"},
                    LongTimeRow{"DesignatorAfter", "0", "0", "0", "h:mm:ss AMPM"},
                    LongTimeRow{"LeadingZeroAfter", "0", "1", "0", "hh:mm:ss AMPM"},
                    LongTimeRow{"LeadingZeroBefore", "0", "1", "1", "AMPM hh:mm:ss"},
                    LongTimeRow{"TwentyFourHour", "1", "0", "1", "h:mm:ss"},
                    LongTimeRow{"TwentyFourHourLeadingZero", "1", "1", "0", "hh:mm:ss"},
                    LongTimeRow{"AnyNonZeroIsSet", "2", "-1", "7", "hh:mm:ss"},
                    LongTimeRow{"HexIsAnInteger", "$0", "$1", "0x1", "AMPM hh:mm:ss"},
                    LongTimeRow{"LeadingBlankAccepted", " 1", " 1", "0", "hh:mm:ss"},
                    // Not integers, so they read as 0.
                    LongTimeRow{"TrailingBlankIsNoInteger", "1 ", "1 ", "1 ", "h:mm:ss AMPM"},
                    LongTimeRow{"WordIsNoInteger", "yes", "yes", "yes", "h:mm:ss AMPM"},
                    LongTimeRow{"EmptyIsNoInteger", "", "", "", "h:mm:ss AMPM"}),
    rows::ByName());

struct FormatsRow {
    const char* name;
    LocaleItem item;
    const char* timeFormat;
    const char* ampmFormat;
    // No value means that the formats do not settle the item. An empty text is an answer: "%H%M"
    // has a separator of no length, while "%H" has no minute and so no separator at all.
    std::optional<std::string> value;
};

class FromCFormats : public testing::TestWithParam<FormatsRow> {};

TEST_P(FromCFormats, MapToLocaleItems) {
    const FormatsRow& r = GetParam();
    EXPECT_EQ(ItemFromFormats(r.item, r.timeFormat, r.ampmFormat), r.value);
}

// The 12-hour format that "%r" stands for in the rows that pass it.
constexpr const char* US12 = "%I:%M:%S %p";

INSTANTIATE_TEST_SUITE_P(
    FormatSettings, FromCFormats,
    testing::Values(
        FormatsRow{"UsClock", TimeFormat, "%r", US12, "0"},
        FormatsRow{"UsLeadingZero", TimeLeadingZero, "%r", US12, "1"},
        FormatsRow{"UsMarkAfter", TimeMarkPosition, "%r", US12, "0"},
        FormatsRow{"UsSeparator", TimeSeparator, "%r", US12, ":"},
        FormatsRow{"ShortTFormIs24Hour", TimeFormat, "%T", "", "1"},
        FormatsRow{"ShortTFormSeparator", TimeSeparator, "%T", "", ":"},
        FormatsRow{"ShortRForm", TimeFormat, "%R", "", "1"},
        FormatsRow{"DottedSeparator", TimeSeparator, "%H.%M.%S", "", "."},
        FormatsRow{"WordSeparatorKeptWhole", TimeSeparator, "%Hh%M", "", "h"},
        FormatsRow{"NoSeparator", TimeSeparator, "%H%M", "", ""},
        FormatsRow{"PercentInSeparator", TimeSeparator, "%H%%%M", "", "%"},
        FormatsRow{"BlankPaddedHourNoZero", TimeLeadingZero, "%k:%M", "", "0"},
        FormatsRow{"BlankPaddedHour24", TimeFormat, "%k:%M", "", "1"},
        FormatsRow{"TwelveHourNoZero", TimeLeadingZero, "%l:%M %p", "", "0"},
        FormatsRow{"TwelveHourL", TimeFormat, "%l:%M %p", "", "0"},
        FormatsRow{"DashFlagDropsZero", TimeLeadingZero, "%-H:%M", "", "0"},
        FormatsRow{"ZeroFlagAddsZero", TimeLeadingZero, "%0k:%M", "", "1"},
        FormatsRow{"AlternativeDigitsHour", TimeLeadingZero, "%OH:%M", "", "1"},
        FormatsRow{"MarkBefore", TimeMarkPosition, "%p %I:%M", "", "1"},
        FormatsRow{"LowerCaseMark", TimeMarkPosition, "%P %I:%M", "", "1"},
        // T_FMT without a mark: its place is taken from T_FMT_AMPM.
        FormatsRow{"MarkFromAmpmFormat", TimeMarkPosition, "%H:%M:%S", "%p %I:%M:%S", "1"},
        FormatsRow{"NoMarkAnywhere", TimeMarkPosition, "%H:%M:%S", "", std::nullopt},
        FormatsRow{"NoHour", TimeFormat, "%M:%S", "", std::nullopt},
        FormatsRow{"NoMinute", TimeSeparator, "%H", "", std::nullopt},
        FormatsRow{"EmptyTimeFormat", TimeLeadingZero, "", US12, std::nullopt},
        // "%r" inside T_FMT_AMPM would never end.
        FormatsRow{"RecursiveAmpmFormat", TimeFormat, "%r", "%r", std::nullopt},
        FormatsRow{"DesignatorIsNoFormatItem", AMDesignator, "%r", US12, std::nullopt}),
    rows::ByName());

// Restores the locale variables after each test.
class UserLocale : public testing::Test {
protected:
    // Saves the variables and then unsets them, so that the tests start from the same state
    // whatever the user's own locale is.
    void SetUp() override {
        for (const char* name : Names)
            if (const char* value = std::getenv(name)) saved_[name] = value;
        for (const char* name : Names) unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : Names) {
            const auto found = saved_.find(name);
            if (found != saved_.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }
    static constexpr const char* Names[] = {"LC_ALL", "LC_TIME", "LANG"};

private:
    std::map<std::string, std::string> saved_;
};

TEST_F(UserLocale, NameIsLcAllThenLcTimeThenLang) {
    // With none of the three set the name is empty, and PosixLocale answers an empty name with the
    // Korean reference, as ReferenceNames shows.
    EXPECT_EQ(UserTimeLocaleName(), "");
    // Set from the weakest to the strongest, so that each new variable has to win over those
    // already set. The second half empties them in the opposite order, and the next weaker one has
    // to come back.
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(UserTimeLocaleName(), "de_DE.UTF-8");
    setenv("LC_TIME", "fr_FR.UTF-8", 1);
    EXPECT_EQ(UserTimeLocaleName(), "fr_FR.UTF-8");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(UserTimeLocaleName(), "en_US.UTF-8");
    // An empty variable counts as unset.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(UserTimeLocaleName(), "fr_FR.UTF-8");
    setenv("LC_TIME", "", 1);
    EXPECT_EQ(UserTimeLocaleName(), "de_DE.UTF-8");
}

TEST_F(UserLocale, GetFormatSettingsReadsTheUserLocaleAnew) {
    // LocaleMissing gives the reason as a text if the locale is not installed; the test is then
    // skipped, since falling back would be the right behaviour there.
    if (const auto why = LocaleMissing("en_US.UTF-8")) GTEST_SKIP() << *why;
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const TFormatSettings english = GetFormatSettings();
    EXPECT_EQ(english.TimeAMString.str(), "AM");
    // 21:07:05 on a 12-hour clock with a leading zero: 21 - 12 = 9, written "09".
    EXPECT_EQ(TimeToStr(Clock(21, 7, 5), english).str(), "09:07:05 PM");
    unsetenv("LC_ALL");
    // No locale variable is set any more, so the reference must return. Settings kept from the
    // first call would still be the English ones.
    ExpectReference(GetFormatSettings());
}

TEST(PosixLocales, InstalledLocaleIsReadFromTheCLibrary) {
    if (const auto why = LocaleMissing("en_US.UTF-8")) GTEST_SKIP() << *why;
    // The name is passed directly, so the environment has no part in this test.
    const TFormatSettings fs = ReadFormatSettings(PosixLocale("en_US.UTF-8"));
    ExpectSettings(fs, ':', "AM", "PM", '.', "hh:mm:ss AMPM");
    EXPECT_EQ(TimeToStr(Clock(9, 58, 14), fs).str(), "09:58:14 AM");
    // Reading is laxer than writing: the format has "hh", yet a single-digit hour is accepted.
    EXPECT_EQ(StrToTime("9:58:14 PM", fs), Clock(21, 58, 14));
}

TEST(PosixLocales, LocaleNotInstalledFallsBack) {
    // An unknown name gets the fallbacks and not the Korean reference, which is kept for the names
    // in ReferenceNames.
    ExpectFallbacks(ReadFormatSettings(PosixLocale("xx_YY.UTF-8")));
    // Konkani, not Korean: no reference for it.
    ExpectFallbacks(ReadFormatSettings(PosixLocale("kok_XX.UTF-8")));
}

class ReferenceNames : public testing::TestWithParam<const char*> {};

TEST_P(ReferenceNames, AnswerTheKoreanReference) { ExpectReference(ReadFormatSettings(PosixLocale(GetParam()))); }

// Names that mean no particular locale, and Korean ones with or without territory, codeset and
// modifier. The language has to match as a whole: "kok_XX.UTF-8" above also begins with "ko" but
// must not get the reference.
INSTANTIATE_TEST_SUITE_P(PosixLocales, ReferenceNames,
                         testing::Values("", "C", "POSIX", "C.UTF-8", "C.utf8", "ko", "ko_KR", "ko_KR.UTF-8",
                                         "ko_KR.EUC-KR", "ko_KR.UTF-8@latin", "ko.UTF-8"),
                         [](const auto& info) {
                             // Test names may not be empty, so the empty locale name is spelled
                             // out.
                             std::string name = *info.param ? info.param : "Empty";
                             // Test names may hold only letters, digits and underscores, so '.',
                             // '-' and '@' are replaced. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             // The index keeps the names apart even if two locale names become
                             // alike once their signs are replaced.
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
