// The clock's text work beside what a C++ programmer would otherwise call
// for the same job, in one run. Every benchmark reports "allocs/iter": heap
// allocations per iteration, from the counting allocator.

#include "counting_allocator.h"

#include "Clock.h"
#include "IntegerText.h"
#include "LocaleSource.h"
#include "ReadTime.h"
#include "TimeText.h"
#include "Countdown.h"
#include "FormatSettings.h"
#include "Words.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>

#ifdef BENCH_WITH_QT
#include <QString>
#include <QTime>
#endif

namespace {

// Filled on the first call and kept for the run. The benchmarks that use it call it before their
// AllocationCounter is made, so reading the locale is neither timed nor counted.
const TFormatSettings& Korean() {
    static const TFormatSettings fs = ReadFormatSettings(KoreanLocale());
    return fs;
}

// Times of day spread over the whole day, so that every candidate meets one-
// and two-digit hours, AM and PM alike. [0, 86'399'999] ms.
constexpr std::size_t Spread = 1024;
// 84'375 ms apart (1024 of them make a day), from 09:58:14 on.
std::int32_t MSecAt(std::size_t i) { return static_cast<std::int32_t>((i * 84'375 + 35'894'000) % 86'400'000); }

// One clock value for each MSecAt, all on day 46'000 with the time of day as the fraction: i = 0
// gives 35'894'000 / 86'400'000, or 09:58:14, and i = 1 gives 09:59:38.375.
const std::array<TDateTime, Spread>& Values() {
    static const auto values = [] {
        std::array<TDateTime, Spread> v{};
        for (std::size_t i = 0; i < Spread; ++i) v[i] = 46'000.0 + MSecAt(i) / 86'400'000.0;
        return v;
    }();
    return values;
}

// The same times of day as Values(), already split into fields, so that BM_strftime pays for
// formatting alone. Milliseconds are dropped: 35'978'375 ms becomes 9, 59 and 38.
const std::array<tm, Spread>& Tms() {
    static const auto tms = [] {
        std::array<tm, Spread> v{};
        for (std::size_t i = 0; i < Spread; ++i) {
            const std::int32_t ms = MSecAt(i);
            v[i].tm_hour = ms / 3'600'000;
            v[i].tm_min = ms / 60'000 % 60;
            v[i].tm_sec = ms / 1'000 % 60;
            // Years count from 1900 and months from 0, so this is 15 December 2025. TimeFormat
            // prints no date, and the fields left at zero, such as the weekday, do not show
            // either.
            v[i].tm_year = 125;
            v[i].tm_mon = 11;
            v[i].tm_mday = 15;
        }
        return v;
    }();
    return tms;
}

// Whole seconds for localtime_r to split. The base is noon UTC, so the local hours are not those
// of Values(); the steps still run through a whole day, which brings in AM and PM in any zone.
const std::array<time_t, Spread>& TimeTs() {
    static const auto ts = [] {
        std::array<time_t, Spread> v{};
        for (std::size_t i = 0; i < Spread; ++i) v[i] = 1'765'800'000 + MSecAt(i) / 1'000;
        return v;
    }();
    return ts;
}

// Counts the allocations of the timed loop around it.
class AllocationCounter {
public:
    // Make this the last thing before the loop: what is allocated earlier is already in before_,
    // and the destructor runs ahead of those of the locals declared above it.
    explicit AllocationCounter(benchmark::State& state) : state_(state), before_(bench::Allocations()) {}
    ~AllocationCounter() {
        // The right side of the assignment is evaluated first, so a map node made for the new
        // counter is not in the difference. kAvgIterations then divides by the iterations: 2'000
        // allocations over 1'000 iterations show as 2.
        state_.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before_),
                                                           benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    std::uint64_t before_;
};

// The C library's own 12-hour clock text: "AM 9:58:14".
constexpr const char* TimeFormat = "%p %-I:%M:%S";

// ---- TimeToStr and the clock texts of others ----

void BM_TimeToStr(benchmark::State& state) {
    const auto& values = Values();
    const TFormatSettings& fs = Korean();
    std::size_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        AnsiString text = TimeToStr(values[i++ % Spread], fs);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TimeToStr);

void BM_strftime(benchmark::State& state) {
    const auto& tms = Tms();
    std::size_t i = 0;
    char buffer[64];
    AllocationCounter count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strftime(buffer, sizeof buffer, TimeFormat, &tms[i++ % Spread]));
        // Without this the compiler could drop the stores into buffer, which nothing reads.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_strftime);

void BM_localtime_r_strftime(benchmark::State& state) {
    const auto& ts = TimeTs();
    std::size_t i = 0;
    char buffer[64];
    AllocationCounter count(state);
    for (auto _ : state) {
        tm local{};
        localtime_r(&ts[i++ % Spread], &local);
        benchmark::DoNotOptimize(std::strftime(buffer, sizeof buffer, TimeFormat, &local));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_localtime_r_strftime);

#ifdef BENCH_WITH_QT
void BM_QTime_toString(benchmark::State& state) {
    std::array<QTime, Spread> times;
    for (std::size_t k = 0; k < Spread; ++k) times[k] = QTime::fromMSecsSinceStartOfDay(MSecAt(k));
    // QStringLiteral builds its data at compile time, so the format itself costs no allocation;
    // toString still has to interpret it for each text.
    const QString format = QStringLiteral("AP h:mm:ss");
    std::size_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        QString text = times[i++ % Spread].toString(format);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_QTime_toString);

void BM_QTime_toString_ISODate(benchmark::State& state) {
    std::array<QTime, Spread> times;
    for (std::size_t k = 0; k < Spread; ++k) times[k] = QTime::fromMSecsSinceStartOfDay(MSecAt(k));
    std::size_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        QString text = times[i++ % Spread].toString(Qt::ISODate);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_QTime_toString_ISODate);
#endif

// ---- StrToTime and the readers of others ----

// 오전 9:58:14 in code page 949, and the same for readers that know only "AM".
const AnsiString ClockText = KoreanAM + AnsiString(" 9:58:14");
constexpr const char* AsciiClockText = "AM 9:58:14";

void BM_StrToTime(benchmark::State& state) {
    const TFormatSettings& fs = Korean();
    AllocationCounter count(state);
    // With ':' as the separator and KoreanAM as the AM designator, ReadClockText steps over the
    // designator and the blank, finds 7 bytes left, takes a one-digit hour and leaves ScanTime
    // unused.
    for (auto _ : state) benchmark::DoNotOptimize(StrToTime(ClockText, fs));
}
BENCHMARK(BM_StrToTime);

void BM_strptime(benchmark::State& state) {
    AllocationCounter count(state);
    for (auto _ : state) {
        // Zeroed each time, as strptime sets only the fields its format names.
        tm t{};
        benchmark::DoNotOptimize(strptime(AsciiClockText, "%p %I:%M:%S", &t));
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_strptime);

#ifdef BENCH_WITH_QT
void BM_QTime_fromString(benchmark::State& state) {
    const QString text = QString::fromLatin1(AsciiClockText);
    const QString format = QStringLiteral("AP h:mm:ss");
    AllocationCounter count(state);
    for (auto _ : state) benchmark::DoNotOptimize(QTime::fromString(text, format));
}
BENCHMARK(BM_QTime_fromString);

void BM_QTime_fromString_ISODate(benchmark::State& state) {
    const QString text = QStringLiteral("09:58:14");
    AllocationCounter count(state);
    for (auto _ : state) benchmark::DoNotOptimize(QTime::fromString(text, Qt::ISODate));
}
BENCHMARK(BM_QTime_fromString_ISODate);
#endif

// ---- StrToInt of two digits ----

void BM_StrToInt(benchmark::State& state) {
    // Made once outside the loop, so what remains is the parse: TryStrToInt takes v to 5, then 58,
    // and the error text is formatted only on failure.
    const AnsiString digits = "58";
    AllocationCounter count(state);
    for (auto _ : state) benchmark::DoNotOptimize(StrToInt(digits));
}
BENCHMARK(BM_StrToInt);

void BM_strtol(benchmark::State& state) {
    const char* digits = "58";
    AllocationCounter count(state);
    for (auto _ : state) {
        // Hides the pointer's target from the optimizer, which might otherwise fold the call to
        // 58.
        benchmark::DoNotOptimize(digits);
        benchmark::DoNotOptimize(std::strtol(digits, nullptr, 10));
    }
}
BENCHMARK(BM_strtol);

void BM_from_chars(benchmark::State& state) {
    const char* digits = "58";
    AllocationCounter count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(digits);  // or the compiler reads "58" itself
        int value = 0;
        std::from_chars(digits, digits + 2, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_from_chars);

// ---- one tick's text work while counting down ----

void BM_Now(benchmark::State& state) {
    const SystemClock clock;
    AllocationCounter count(state);
    for (auto _ : state) benchmark::DoNotOptimize(Now(clock));
}
BENCHMARK(BM_Now);

// Controls that take every text and keep nothing: what is left is the
// countdown's own work. A text escapes by its bytes, as Google Benchmark
// deprecates keeping a const object that is not trivially copyable.
class NoControls final : public CountdownControls {
public:
    AnsiString ButtonCaption() const override { return StartCaption; }
    void SetButtonCaption(const AnsiString&) override {}
    void SetClockText(const AnsiString& text) override { benchmark::DoNotOptimize(text.c_str()); }
    // With Minutes at 10 and the other fields at 00, the time to count down is ten minutes.
    // SetFieldText does not change what is read back here.
    AnsiString FieldText(Field field) const override { return field == Minutes ? "10" : "00"; }
    void SetFieldText(Field, const AnsiString& text) override { benchmark::DoNotOptimize(text.c_str()); }
    TDateTime PickerTime() const override { return 0; }
    void SetPickerTime(TDateTime) override {}
};

void BM_Timer1Timer(benchmark::State& state) {
    const SystemClock clock;
    NoControls controls;
    Countdown countdown(clock, controls, Korean());
    // The form is set up and the button clicked before the counter is made, so neither step is in
    // the measured ticks.
    countdown.FormCreate();
    countdown.Button1Click();  // 00:10:00 to go
    AllocationCounter count(state);
    for (auto _ : state) countdown.Timer1Timer();
    // Asked after the loop, so it costs the ticks nothing. A false Running turns the result into
    // an error rather than a time for ticks with no countdown.
    if (!countdown.State().Running) state.SkipWithError("the countdown did not start");
}
BENCHMARK(BM_Timer1Timer);

// The same tick done with the C library: the clock text of the local time
// and the three two-digit fields of the remaining time.
void BM_Tick_libc(benchmark::State& state) {
    timespec start{};
    clock_gettime(CLOCK_REALTIME, &start);
    const std::int64_t endMs = start.tv_sec * 1000LL + start.tv_nsec / 1'000'000 + 600'000;
    char clockText[64], fields[16];
    AllocationCounter count(state);
    for (auto _ : state) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        std::strftime(clockText, sizeof clockText, TimeFormat, &local);
        // Whole seconds to the end, cut down and held below a day: 599'400 ms gives 599, hence 0
        // hours, 9 minutes and 59 seconds below. llabs keeps it from going negative once the end
        // has passed.
        const std::int64_t left = std::llabs(now.tv_sec * 1000LL + now.tv_nsec / 1'000'000 - endMs) / 1000 % 86'400;
        tm remaining{};
        remaining.tm_hour = static_cast<int>(left / 3600);
        remaining.tm_min = static_cast<int>(left / 60 % 60);
        remaining.tm_sec = static_cast<int>(left % 60);
        // One call writes all three fields, "000959" in that example: six digits and a zero,
        // within the 16 bytes.
        std::strftime(fields, sizeof fields, "%H%M%S", &remaining);
        benchmark::DoNotOptimize(clockText);
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_Tick_libc);

#ifdef BENCH_WITH_QT
void BM_Tick_Qt(benchmark::State& state) {
    const QTime end = QTime::currentTime().addSecs(600);
    const QString format = QStringLiteral("AP h:mm:ss");
    AllocationCounter count(state);
    for (auto _ : state) {
        const QTime now = QTime::currentTime();
        QString clockText = now.toString(format);
        // msecsTo stays within a day in either direction, so its magnitude is in the range
        // fromMSecsSinceStartOfDay takes.
        const QTime left = QTime::fromMSecsSinceStartOfDay(std::abs(now.msecsTo(end)));
        QString hours = left.toString(QStringLiteral("hh"));
        QString minutes = left.toString(QStringLiteral("mm"));
        QString seconds = left.toString(QStringLiteral("ss"));
        benchmark::DoNotOptimize(clockText);
        benchmark::DoNotOptimize(hours);
        benchmark::DoNotOptimize(minutes);
        benchmark::DoNotOptimize(seconds);
    }
}
BENCHMARK(BM_Tick_Qt);
#endif

}  // namespace

BENCHMARK_MAIN();
