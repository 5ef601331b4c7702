#include "TimeText.h"

#include "IntegerText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Output that stops growing at 256 bytes; what does not fit is cut.
class FixedBuffer {
public:
    static constexpr std::size_t Capacity = 256;

    void Put(std::string_view s) {
        const std::size_t n = std::min(s.size(), Capacity - size_);
        if (n != 0) std::memcpy(data_ + size_, s.data(), n);
        size_ += n;
    }
    void Put(char c) {
        if (size_ < Capacity) data_[size_++] = c;
    }
    // value in [0, 99]: two digits when it has two or `digits` is 2.
    void PutSmall(int value, int digits) {
        const std::array<char, 2> d = TwoDigits(value);
        if (value >= 10 || digits >= 2) Put(d[0]);
        Put(d[1]);
    }
    // Decimal, zero-padded to `digits`, "-" before a negative value.
    void PutNumber(std::int64_t value, int digits) {
        char text[24];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, value < 0 ? -value : value);
        (void)ec;
        if (value < 0) Put('-');
        for (int n = static_cast<int>(end - text); n < digits; ++n) Put('0');
        Put(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    std::size_t Size() const { return size_; }
    AnsiString Text() const { return AnsiString(std::string_view(data_, size_)); }

private:
    char data_[Capacity];
    std::size_t size_ = 0;
};

int ClockHour(int hour, bool twelveHour) {  // [0, 23] or [1, 12]
    return twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
}

void RenderTime(FixedBuffer& out, const TimeFields& t, const TFormatSettings& fs,
                std::vector<ClockTextField>* fields) {
    const TimeFormat& f = fs.LongTimeFormat;
    const int hour = ClockHour(t.Hour, f.TwelveHour());
    for (const TimeStep& step : f.Steps()) {
        const std::size_t begin = out.Size();
        switch (step.kind) {
            case TimeStep::Text: out.Put(f.TextOf(step)); break;
            case TimeStep::Designator: out.Put((t.Hour < 12 ? fs.TimeAMString : fs.TimePMString).view()); break;
            case TimeStep::Hour: out.PutSmall(hour, step.digits); break;
            case TimeStep::Minute: out.PutSmall(t.Minute, step.digits); break;
            case TimeStep::Second: out.PutSmall(t.Second, step.digits); break;
            case TimeStep::Separator:
                if (fs.TimeSeparator != '\0') out.Put(fs.TimeSeparator);
                break;
        }
        if (fields && step.kind != TimeStep::Text && step.kind != TimeStep::Separator && out.Size() > begin)
            fields->push_back({step.kind, begin, out.Size()});
    }
}

// The day number of a value; non-finite values read as day 0 and the rest
// are held within the whole doubles.
std::int64_t DayOf(TDateTime value) {
    constexpr double limit = 9'007'199'254'740'992.0;  // 2^53
    if (!std::isfinite(value)) return 0;
    const double d = std::trunc(value);
    return static_cast<std::int64_t>(d < -limit ? -limit : d > limit ? limit : d);
}

void RenderDate(FixedBuffer& out, TDateTime value, const TFormatSettings& fs) {
    const CivilDate date = CivilFromDays(DayOf(value));
    const DateFormat& f = fs.ShortDateFormat;
    for (const DateStep& step : f.Steps()) {
        switch (step.kind) {
            case DateStep::Text: out.Put(f.TextOf(step)); break;
            case DateStep::Year:
                if (step.digits == 2)
                    out.PutNumber((date.Year % 100 + 100) % 100, 2);
                else
                    out.PutNumber(date.Year, 4);
                break;
            case DateStep::Month: out.PutNumber(date.Month, step.digits); break;
            case DateStep::Day: out.PutNumber(date.Day, step.digits); break;
        }
    }
}

bool HasTimeOfDay(TDateTime value) {
    const TimeFields t = TimeOfDay(value);
    return t.Hour != 0 || t.Minute != 0 || t.Second != 0;
}

}  // namespace

AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs) {
    FixedBuffer out;
    RenderTime(out, TimeOfDay(value), fs, nullptr);
    return out.Text();
}

AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs, std::vector<ClockTextField>& fields) {
    fields.clear();
    FixedBuffer out;
    RenderTime(out, TimeOfDay(value), fs, &fields);
    return out.Text();
}

AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    FixedBuffer out;
    RenderDate(out, value, fs);
    if (HasTimeOfDay(value)) {
        out.Put(' ');
        RenderTime(out, TimeOfDay(value), fs, nullptr);
    }
    return out.Text();
}

AnsiString DateTimeToText(TDateTime value, const TFormatSettings& fs) {
    if (value < 1.0) return TimeToStr(value, fs);
    if (value != std::floor(value)) return DateTimeToStr(value, fs);
    FixedBuffer out;
    RenderDate(out, value, fs);
    return out.Text();
}
