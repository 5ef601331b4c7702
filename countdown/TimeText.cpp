/*
 * Renders a time of day as clock text by walking the steps that LongTimeFormat was parsed into.
 * Both TimeToStr overloads split the value with TimeOfDay and hand the result to RenderTime, which
 * appends to a FixedBuffer; one of them also collects byte ranges. Those ranges come from the
 * buffer's size before and after a step, so they match what was really written, even where the
 * text is cut.
 */
#include "TimeText.h"

#include "IntegerText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Output that stops growing at 256 bytes; what does not fit is cut.
class FixedBuffer {
public:
    static constexpr std::size_t Capacity = 256;

    void Put(std::string_view s) {
        // size_ never exceeds Capacity, so the subtraction cannot wrap; with 250 bytes used, a
        // 10-byte text adds its first 6.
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
    std::size_t Size() const { return size_; }
    AnsiString Text() const { return AnsiString(std::string_view(data_, size_)); }

private:
    char data_[Capacity];
    std::size_t size_ = 0;
};

int ClockHour(int hour, bool twelveHour) {  // [0, 23] or [1, 12]
    // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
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
            // Chosen by the 24-hour t.Hour, since the converted hour no longer tells morning from
            // afternoon.
            case TimeStep::Designator: out.Put((t.Hour < 12 ? fs.TimeAMString : fs.TimePMString).view()); break;
            case TimeStep::Hour: out.PutSmall(hour, step.digits); break;
            case TimeStep::Minute: out.PutSmall(t.Minute, step.digits); break;
            case TimeStep::Second: out.PutSmall(t.Second, step.digits); break;
            case TimeStep::Separator:
                if (fs.TimeSeparator != '\0') out.Put(fs.TimeSeparator);
                break;
        }
        // A step that wrote nothing, because the designator is empty or the buffer is full, gets
        // no entry.
        if (fields && step.kind != TimeStep::Text && step.kind != TimeStep::Separator && out.Size() > begin)
            fields->push_back({step.kind, begin, out.Size()});
    }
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
