"""The clock and the countdown on screen: Edit1 ticking, a typed duration
counting down and up again."""

from checks import typed_duration_counts_down_then_up, window_shows_the_clock


def test_window_shows_the_clock(clock):
    window_shows_the_clock(clock)


def test_typed_duration_counts_down_then_up(clock):
    typed_duration_counts_down_then_up(clock)
