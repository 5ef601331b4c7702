"""The texts Qt draws for the program in the user's language: the box's
button and the context menus, Korean under a Korean locale, while the
program's own texts and the clock text stay as they are."""

import re
import time

import pytest

from checks import LAG, raise_error_box
from words import clock_texts_between

KOREAN_EDIT_MENU = ["실행 취소", "다시 실행", "잘라내기", "복사", "붙여넣기", "삭제", "모두 선택"]
QT_KOREAN_TEXTS = "/usr/share/qt6/translations/qtbase_ko.qm"  # qt6-translations-l10n


def shown(item):
    """A menu item's name as it reads: without the shortcut after the tab
    and the mnemonic "(X)" that a Korean item carries."""
    return re.sub(r"\(.\)$", "", item.split("\t")[0])


# Regression: Qt's texts were English on the Korean desktop: the box's
# button read OK where the system's box reads 확인, and Edit1's context menu
# Undo, Redo, ... Select All.
@pytest.mark.environment(LANG="ko_KR.UTF-8")
@pytest.mark.needs(QT_KOREAN_TEXTS)
def test_qt_texts_are_korean_under_a_korean_locale(clock):
    """Under ko_KR.UTF-8 Edit1's context menu and the box's button are
    Korean, while the box's caption and message and the Korean clock text
    are the program's own, as under any locale."""
    dt = clock.dt
    menu = dt.open_context_menu(clock.edit1)
    items = [shown(dt.name(i)) for i in dt.children(menu) if dt.role(i) == dt.pyatspi.ROLE_MENU_ITEM]
    dt.xdotool("key", "Escape")
    dt.wait_for("the context menu to close", lambda: not dt.showing(menu))
    assert items == KOREAN_EDIT_MENU, "Edit1's context menu"
    box = raise_error_box(clock)
    dt.press_ok(box, "확인")
    dt.wait_for("the box to close", lambda: not clock.message_boxes())
    before = time.time()
    now = clock.clock()
    texts = clock_texts_between(before - LAG, time.time())
    assert now in texts, f"Edit1 shows {now!r}, expected {' or '.join(sorted(texts))}"
