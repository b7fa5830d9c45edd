"""Drawing on the page with the tool palette: a text typed in place, a rectangle and an
oval dragged out; saved and reopened, the page shows them as it did."""

from walklib import ploria
from walklib.walk import check

# Regions of the canvas (x, y, width, height below the menu bar) where each object goes.
TEXT_AT = (60, 60)
RECTANGLE = ((80, 160), (260, 260))
OVAL = ((300, 160), (460, 260))


def ink_in(s, region, title=None):
    (x0, y0), (x1, y1) = region
    return s.canvas_image(title).crop(x0 - 6, y0 - 6, x1 - x0 + 12, y1 - y0 + 12)


def walk(w):
    saved = w.path("Documents", "Drawn.plox")
    with w.step("an untitled document"):
        s = ploria.start(w)
        blank = s.canvas_image()
        check(blank.crop(40, 40, 440, 240).ink() == 0, "the new page is blank")

    with w.step("a text typed in place"):
        s.tool("text")
        s.desk.click(*s.canvas_point(*TEXT_AT))
        s.desk.type("Hello text")
        s.tool("select")
        s.desk.click(*s.canvas_point(300, 400))
        text = s.canvas_image().crop(TEXT_AT[0] - 10, TEXT_AT[1] - 10, 200, 40)
        check(text.dark_pixels() > 40, "the text is on the page")

    with w.step("a rectangle and an oval dragged out"):
        for tool, region in (("rectangle", RECTANGLE), ("oval", OVAL)):
            s.tool(tool)
            s.desk.drag(s.canvas_point(*region[0]), s.canvas_point(*region[1]))
        s.tool("select")
        s.desk.click(*s.canvas_point(300, 400))
        box = ink_in(s, RECTANGLE)
        check(box.longest_dark_run(True) > 150 and box.longest_dark_run(False) > 80,
              "the rectangle's sides are drawn")
        oval = ink_in(s, OVAL)
        check(oval.dark_pixels() > 200 and oval.longest_dark_run(True) < 120,
              "the oval is drawn, with no straight side as long as the rectangle's")
        drawn = s.canvas_image()

    with w.step("saved, quit and reopened"):
        s.save_as(saved)
        check(s.quit() == 0, "the program ends normally")
        s = ploria.start(w, saved)
        again = s.canvas_image()
        for region in (RECTANGLE, OVAL):
            (x0, y0), (x1, y1) = region
            before = drawn.crop(x0 - 6, y0 - 6, x1 - x0 + 12, y1 - y0 + 12)
            after = again.crop(x0 - 6, y0 - 6, x1 - x0 + 12, y1 - y0 + 12)
            check(abs(before.dark_pixels() - after.dark_pixels()) <= before.dark_pixels() // 10,
                  "the reopened page shows the figures as they were")
        check(again.crop(TEXT_AT[0] - 10, TEXT_AT[1] - 10, 200, 40).dark_pixels() > 40, "the text is back")

    with w.step("quit"):
        check(s.quit() == 0, "the program ends normally")
