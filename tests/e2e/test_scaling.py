"""The menu on a dense screen: at a desktop scale factor of 2 or more every skin pixel becomes a
block of whole-factor size (nearest-neighbour, never blended), the outline grows with it, and a
fractional factor is rounded down — 1.5 draws exactly as 1."""
import subprocess
import unittest

from harness import MenuTestCase, wait_until, write_bmp

TITLE = "Масштаб"
WIDTH, HEIGHT = 64, 48
CUT = 8  # the outline cuts this much off the top-left corner

DESCRIPTION = """title=%s
vertex
xy0=%d,0;xy1=%d,0;xy2=%d,%d;xy3=0,%d;xy4=0,%d;xy5=%d,0
1_screen=bg.bmp
1 button
vx=36;vy=20;fn1=b1.bmp;fn2=b1.bmp;fn3=b1.bmp
go=1
hint=x;wav=no
""" % (TITLE, CUT, WIDTH, WIDTH, HEIGHT, HEIGHT, CUT, CUT)

BUTTON = (36, 20, 16, 12)  # left, top, width, height


def background(x, y):
    # Neighbouring pixels differ in every channel: a smoothing scaler would blend them.
    return (250, 20, 20) if (x + y) % 2 else (20, 20, 250)


def button(x, y):
    return (240, 240, 0) if (x // 2 + y) % 2 else (0, 200, 0)


def skin(x, y):
    left, top, width, height = BUTTON
    if left <= x < left + width and top <= y < top + height:
        return button(x - left, y - top)
    return background(x, y)


class ScalingTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        write_bmp(self.disc.path("bg.bmp"), WIDTH, HEIGHT, background)
        write_bmp(self.disc.path("b1.bmp"), BUTTON[2], BUTTON[3], button)
        self.disc.write_description(DESCRIPTION)

    def show_at_dpi(self, dpi):
        """Sets the desktop's font resolution (what desktops set for their scale factor), starts
        the menu and returns its window's geometry and a screenshot once the picture is up."""
        subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                        "RESOURCE_MANAGER", "Xft.dpi:\t%d\n" % dpi], env=self.x.env(), check=True)
        self.start_menu(DISCMENU_TRANSITIONS="missing")
        window = self.x.wait_window(TITLE, 20)
        self.assertIsNotNone(window, "the menu window did not appear")
        x, y, w, h = self.x.geometry(window)
        # The middle of the picture lies clear of the button and the cut corner.
        middle = (x + w // 4, y + h // 2)
        want = skin(WIDTH // 4, HEIGHT // 2)
        shot = wait_until(lambda: (lambda s: s if s.pixel(*middle) == want else None)(
            self.x.screenshot()), 10)
        self.assertIsNotNone(shot, "the picture was not painted")
        return (x, y, w, h), shot

    def test_each_skin_pixel_becomes_a_whole_factor_block(self):
        for dpi, factor in ((96, 1), (144, 1), (192, 2), (240, 2)):
            with self.subTest(dpi=dpi):
                try:
                    self.check_at(dpi, factor)
                finally:
                    # Each run reads the resolution afresh; a run left behind would keep the
                    # next one out.
                    self.end(self.processes[-1])

    def check_at(self, dpi, factor):
        (x, y, w, h), shot = self.show_at_dpi(dpi)
        self.assertEqual((w, h), (WIDTH * factor, HEIGHT * factor))
        wrong = []
        for sy in range(HEIGHT):
            for sx in range(WIDTH):
                if sx + sy < CUT + 2:
                    continue  # the outline's edge: checked below
                for dy in range(factor):
                    for dx in range(factor):
                        seen = shot.pixel(x + sx * factor + dx, y + sy * factor + dy)
                        if seen != skin(sx, sy):
                            wrong.append(((sx, sy), (dx, dy), seen))
        self.assertEqual(wrong[:5], [], "%d pixels differ" % len(wrong))
        # Outside the outline the root window shows through, at every factor.
        for sx, sy in ((0, 0), (2, 2), (CUT - 3, 0), (0, CUT - 3)):
            for d in range(factor):
                self.assertNotIn(
                    shot.pixel(x + sx * factor + d, y + sy * factor + d),
                    (background(sx, sy), skin(sx, sy)), "(%d, %d) is outside" % (sx, sy))

    def end(self, process):
        if process.poll() is None:
            process.terminate()
            self.assertEqual(self.wait_exit(process), 0)
        self.assertTrue(wait_until(lambda: not self.x.find_windows(TITLE), 10))


if __name__ == "__main__":
    unittest.main(verbosity=2)
