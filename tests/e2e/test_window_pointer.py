"""The menu window under the pointer: its outline, buttons, single and grouped switches, Shift
clicks, screen-number commands, the replay of switch commands on entering a screen, and the
"run" command starting a program from the disc."""
import os
import unittest

from harness import wait_until
from window_disc import BACKDROP, BACKGROUNDS, KEY, TITLE, WindowTestCase


class OutlineTest(WindowTestCase):
    backdrop = True

    def test_what_lies_behind_shows_through_outside_the_outline_and_the_picture_inside(self):
        self.open_menu()
        outside = [(2, 2), (8, 8), (14, 3), (317, 237), (312, 235), (318, 226)]
        inside = [(25, 2), (2, 25), (16, 8), (305, 230), (317, 215), (160, 120), (2, 237)]
        expected = {p: BACKDROP for p in outside}
        expected.update({p: BACKGROUNDS[1] for p in inside})
        self.wait_shows(expected, "outside the outline the backdrop must show, inside the picture")


class ButtonTest(WindowTestCase):
    def test_hover_press_and_release_run_the_command_and_leave_the_highlight(self):
        self.open_menu()
        self.move_to("run")
        self.wait_look("hover shows fn2", run=2)
        self.down()
        self.wait_look("a press shows fn3", run=3)
        self.up()
        self.wait_look("after the release the button is highlighted again", run=2)
        runs = self.wait_runs(1)
        folder = os.path.realpath(self.disc.path("bin"))
        self.assertEqual([(os.path.realpath(r[0]), r[1], r[2]) for r in runs],
                         [(folder, "2", "alpha beta")],
                         "the program runs once (on the release, not on the press as well), in "
                         "its own folder, with its two parameters")
        self.move_to("run")
        self.wait_look(run=2)
        self.move_off()
        self.wait_look("leaving the button shows fn1", run=1)

    def test_press_leave_come_back_and_release_runs_nothing(self):
        self.open_menu()
        self.move_to("to2")
        self.wait_look(to2=2)
        self.down()
        self.wait_look(to2=3)
        self.move_off()
        self.wait_look("leaving a held button shows fn1", to2=1)
        self.move_to("to2")
        self.wait_look("coming back highlights it", to2=2)
        self.up()
        # The release draws fn1 over the highlight; had the command run, screen 2 would show.
        expected = self.look("to2", 1)
        expected.update(self.background(1))
        self.wait_shows(expected, "the cancelled press must run nothing and show fn1")
        # The same button clicked properly does change the screen.
        self.x.xdotool("click", "1")
        self.wait_shows(self.background(2), "a plain click runs the button's command")

    def test_a_release_over_a_button_pressed_elsewhere_runs_nothing(self):
        self.open_menu()
        self.move_to("to0")
        self.wait_look(to0=2)
        self.down()
        self.wait_look(to0=3)
        self.move_to("run")
        self.wait_look("leaving to0 cancels its press, run lights up", to0=1, run=2)
        self.up()
        self.wait_look("the release draws run's normal picture", run=1, to0=1)
        self.assertEqual(self.wait_runs(0), [], "a press that began elsewhere runs nothing")

    def test_screen_numbers_outside_the_screens_do_nothing(self):
        self.open_menu()
        for name in ("to0", "to7"):
            with self.subTest(name):
                self.move_to(name)
                self.wait_look(**{name: 2})
                self.down()
                self.wait_look(**{name: 3})
                self.up()
                expected = self.look(name, 2)
                expected.update(self.background(1))
                self.wait_shows(expected, "command %s must not change the screen" % name)
        self.click("to2")
        expected = self.background(2)
        expected.update(self.look("to1", 1))
        expected.update(self.look("gd", 4))
        self.wait_shows(expected, "the number 2 shows the second screen with its elements")
        self.click("to1")
        expected = self.background(1)
        expected.update(self.look("run", 1))
        # to2 lies under the pointer (where to1 was), but it sent the menu away and lost its
        # highlight then: it shows fn1 until the pointer moves.
        expected.update(self.look("to2", 1))
        self.wait_shows(expected, "the number 1 shows the first screen again")

    def test_every_mouse_button_clicks_and_a_double_click_runs_twice(self):
        self.open_menu()
        for count, button in enumerate(("1", "2", "3"), start=1):
            with self.subTest(mouse_button=button):
                self.move_to("run")
                self.wait_look(run=2)
                self.x.xdotool("click", button)
                self.assertEqual(len(self.wait_runs(count)), count)
        self.move_to("run")
        self.wait_look(run=2)
        self.x.xdotool("click", "--repeat", "2", "--delay", "60", "1")
        self.assertEqual(len(self.wait_runs(5)), 5, "each press of a double click counts")


class RepaintTest(WindowTestCase):
    backdrop = True

    def test_a_button_left_straight_off_the_window_stays_highlighted(self):
        self.open_menu()
        self.move_to("run")
        self.wait_look(run=2)
        # Up into the cut corner, which is no longer the window's: no move reaches the window.
        self.move(55, 41)
        self.move(4, 4)
        # A repaint comes after those moves and draws the state they left.
        self.cover_and_uncover()
        self.wait_look("the highlight stays until the pointer comes back", run=2)
        self.move_off()
        self.wait_look("back over the window the button returns to normal", run=1)

    def test_a_held_button_shows_fn2_after_a_repaint(self):
        self.open_menu()
        self.move_to("run")
        self.wait_look(run=2)
        self.down()
        self.wait_look(run=3)
        self.cover_and_uncover()
        self.wait_look("a repaint draws the pressed button highlighted", run=2)
        self.up()
        self.assertEqual(len(self.wait_runs(1)), 1, "the press still counts")

    def test_a_switch_that_is_on_keeps_its_look_when_covered_and_uncovered(self):
        self.open_menu()
        self.click("plain")
        self.move_off()
        self.wait_look(plain=4, gb=4)
        self.cover_and_uncover()
        self.wait_look("switches that are on are painted with fn4", plain=4, gb=4, ga=1)


class SingleSwitchTest(WindowTestCase):
    def test_a_press_flips_it_and_the_pictures_follow_state_and_pointer(self):
        self.open_menu()
        self.wait_look("off and away: fn1", plain=1)
        self.move_to("plain")
        self.wait_look("off under the pointer: fn2", plain=2)
        self.down()
        self.wait_look("the press turns it on: fn3 under the pointer", plain=3)
        self.up()
        self.wait_look(plain=3)
        self.move_off()
        self.wait_look("on, pointer elsewhere: fn4", plain=4)
        self.move_to("plain")
        self.wait_look(plain=3)
        self.down()
        self.wait_look("the next press turns it off: fn2 under the pointer", plain=2)
        self.up()
        self.move_off()
        self.wait_look(plain=1)

    def test_a_double_click_flips_it_twice(self):
        self.open_menu()
        self.move_to("kept")
        self.wait_look(kept=2)
        self.x.xdotool("click", "--repeat", "2", "--delay", "60", "1")
        self.wait_look("after two flips it is off again, under the pointer", kept=2)
        self.assertEqual([r[2] for r in self.wait_runs(1)], ["kept"], "godown ran once")

    def test_shift_click_flips_it_without_running_its_command(self):
        self.open_menu()
        self.move_to("shift")
        self.wait_look(shift=2)
        self.x.xdotool("keydown", "shift")
        self.x.xdotool("click", "1")
        self.x.xdotool("keyup", "shift")
        # godown is the screen number 2: the flip shows while the first screen stays.
        expected = self.look("shift", 3)
        expected.update(self.background(1))
        self.wait_shows(expected, "a Shift click flips the switch silently")
        self.x.xdotool("click", "1")
        expected = self.look("shift", 2)
        expected.update(self.background(1))
        self.wait_shows(expected, "a plain click turns it off again (goup is empty)")
        self.x.xdotool("click", "1")
        self.wait_shows(self.background(2), "turning it on with a plain click runs godown")
        # Back to screen 1: the switch is on there, so entering it replays godown and the menu
        # is sent on to screen 2 again. to1 ran (it lost its highlight with the change of
        # screen, so it shows fn1 under the pointer; had nothing run it would show fn2).
        self.click("to1")
        expected = self.background(2)
        expected.update(self.look("to1", 1))
        self.wait_shows(expected, "entering screen 1 with the switch on sends the menu on")


class GroupedSwitchTest(WindowTestCase):
    def test_grouped_switches_act_as_radio_buttons_within_group_and_screen(self):
        self.open_menu()
        self.wait_look("the description's states", ga=1, gb=4, gc=4)
        self.move_to("ga")
        self.wait_look(ga=2)
        self.x.xdotool("click", "1")
        self.wait_look("ga on, gb of its group off, gc of group 2 untouched", ga=3, gb=1, gc=4)
        self.assertEqual([r[2] for r in self.wait_runs(1)], ["grp"])
        # Pressing the switch that is on changes nothing and runs nothing.
        self.click("ga")
        self.move_off()
        self.wait_look(ga=4, gb=1, gc=4)
        self.assertEqual([r[2] for r in self.wait_runs(1)], ["grp"])
        # The switch of group 1 on screen 2 is another set: still on.
        self.click("to2")
        expected = self.background(2)
        expected.update(self.look("gd", 4))
        self.wait_shows(expected, "a switch of the same group on another screen is unaffected")
        # Back on screen 1 the states are kept, and ga's command is replayed on entering it.
        self.click("to1")
        expected = self.background(1)
        expected.update(self.look("ga", 4))
        expected.update(self.look("gb", 1))
        expected.update(self.look("gc", 4))
        self.wait_shows(expected, "the first screen keeps its switch states")
        self.assertEqual([r[2] for r in self.wait_runs(2)], ["grp", "grp"])
        self.click("gb")
        self.move_off()
        self.wait_look("choosing gb turns ga off", ga=1, gb=4, gc=4)
        self.assertEqual(len(self.wait_runs(2)), 2, "gb's empty command runs nothing")


class ScreenChangeTest(WindowTestCase):
    def test_entering_a_screen_replays_its_switches_which_may_send_the_menu_on(self):
        self.open_menu()
        self.click("to3")
        # Screen 3's switch is off and its goup is 4: the menu goes on to screen 4.
        expected = self.background(4)
        expected.update(self.look("close", 1))
        self.wait_shows(expected, "entering screen 3 must send the menu on to screen 4")

    def wait_ping_pong_settles(self):
        seen = {}

        def settled():
            seen.update(self.pixels(self.x.screenshot(), self.background(5)))
            return set(seen.values()) in ({BACKGROUNDS[5]}, {BACKGROUNDS[6]})

        self.assertTrue(wait_until(settled, 10, 0.05),
                        "screens 5 and 6 send each other on; seen %s" % seen)
        self.assertIsNone(self.process.poll(), "the program must keep running")
        self.move_to("close")
        self.wait_look("the program keeps responding to the pointer", close=2)

    def test_screens_sending_each_other_on_do_not_hang_the_program(self):
        self.open_menu()
        self.click("to5")
        self.wait_ping_pong_settles()

    def test_screens_sending_each_other_on_from_the_start_do_not_hang_it(self):
        # The first screen's replay sends the menu to screen 5 before the window shows.
        self.make_disc({"plain": {"goup": "5"}})
        self.x.xdotool("mousemove", "0", "0")
        self.reg("add", KEY, "/v", "Animation", "/t", "REG_DWORD", "/d", "0", "/f")
        self.process = self.start_menu()
        self.window = self.x.wait_window(TITLE)
        self.assertIsNotNone(self.window, "the menu window did not appear")
        self.origin = self.x.geometry(self.window)[:2]
        self.wait_ping_pong_settles()


if __name__ == "__main__":
    unittest.main(verbosity=2)
