"""The layout kit refuses pages whose fields disagree with the inventory, and its lint pass finds
the faults a reviewer would see; run by ctest with the project's python3."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layoutgen"))

import kit  # noqa: E402
import lint  # noqa: E402
from kit import INDENT, RIGHT, LayoutError, Page  # noqa: E402


def pitoa_fields(p, skip=()):
    """Every field of PIT/O placed in a plain grid of rows, except those in skip."""
    names = [n for n in p.inventory if n not in skip]
    for i in range(0, len(names), 4):
        p.grid([(0.25, n, "") for n in names[i:i + 4]])


class InventoryAgreement(unittest.TestCase):
    def test_complete_page_builds_and_takes_kinds_from_the_inventory(self):
        p = Page("PITOa")
        pitoa_fields(p)
        p.grid([(None, 3, "Rok")])
        p.footer("PIT/O", 1, 1)
        page = p.build()
        band = page.children[0]
        fields = {c.name: dict(c.props) for c in band.children if c.cls == "TKLVEditField"}
        self.assertEqual(fields["p10"]["Tag"], 1)
        self.assertEqual(fields["p10"]["Caption"], "0,00")
        self.assertNotIn("ShowHint", fields["p16"])          # computed: locked
        self.assertEqual(fields["p1"]["OnClick"], "p1Click")
        plain = [c for c in band.children if c.cls == "TKLVField"]
        self.assertEqual(sorted(c.name for c in plain), ["p3", "pnr"])
        self.assertEqual(dict(page.props)["Caption"], "Formularz (1/1): PIT/0 ")
        self.assertEqual(band.name, "QRBand1")

    def test_missing_field_fails(self):
        p = Page("PITOa")
        pitoa_fields(p, skip=("p21",))
        p.grid([(None, 3, "Rok")])
        p.footer("PIT/O", 1, 1)
        with self.assertRaisesRegex(LayoutError, "missing p21"):
            p.build()

    def test_field_not_in_inventory_fails(self):
        p = Page("PITOa")
        with self.assertRaisesRegex(LayoutError, "p24 is not in the inventory"):
            p.field(24, INDENT, 100, 100)
        with self.assertRaisesRegex(LayoutError, "box 24 has no field in the inventory"):
            p.grid([(None, 24, "")])

    def test_field_placed_twice_fails(self):
        p = Page("PITOa")
        p.grid([(None, 10, "")])
        with self.assertRaisesRegex(LayoutError, "p10 is placed twice"):
            p.grid([(None, 10, "")])

    def test_numbered_box_without_field_must_be_grey(self):
        p = Page("PIT37a")
        with self.assertRaisesRegex(LayoutError, "box 3 has no field"):
            p.grid([(0.5, 3, "Nr dokumentu"), (None, 1, "NIP")])
        p = Page("PIT37a")
        p.grid([(0.5, 3, "Nr dokumentu", True), (None, 1, "NIP")])

    def test_page_options_come_from_the_table(self):
        p = Page("PIT2Kb")
        p.section("A. POUCZENIE")
        p.footer("PIT/2K", 2, 2)
        page = p.build()
        props = dict(page.props)
        self.assertNotIn("OnDeactivate", props)
        self.assertEqual(props["Color"], "clWhite")
        self.assertEqual([c.cls for c in page.children[0].children if c.cls == "TKLVEdit"], [])
        p = Page("PIT36b")
        self.assertEqual(p.height, 1164)


class Lint(unittest.TestCase):
    def test_overlapping_labels_are_found(self):
        p = Page("PIT2Kb")
        p.text(100, 100, "Pierwszy")
        p.text(110, 102, "Drugi")
        p.footer("PIT/2K", 2, 2)
        self.assertTrue(any("overlaps" in m for m in lint.lint(p)))

    def test_caption_without_room_in_its_cell_is_found(self):
        # the cell holds the caption as the screen draws it, not as the print canvas does
        p = Page("PIT2Kb")
        w, _ = kit.SUB.size("Liczba załączników")
        p.cell(100, 100, w + 1, 20)
        p.text(101, 102, "Liczba załączników", kit.SUB)
        p.footer("PIT/2K", 2, 2)
        self.assertTrue(any("runs past its cell in print" in m for m in lint.lint(p)))
        # with the room the print canvas needs, the cell is clean
        q = Page("PIT2Kb")
        q.cell(100, 100, kit.widest("Liczba załączników", kit.SUB) + 2, 20)
        q.text(101, 102, "Liczba załączników", kit.SUB)
        q.footer("PIT/2K", 2, 2)
        self.assertFalse(any("runs past its cell" in m for m in lint.lint(q)))

    def test_partly_overlapping_boxes_are_found(self):
        p = Page("PIT2Kb")
        p.cell(100, 100, 200, 40)
        p.cell(250, 120, 200, 40)
        p.cell(300, 100, 100, 40)        # shares the first one's right rule: fine
        p.cell(110, 105, 50, 20)         # inside the first one: fine
        p.footer("PIT/2K", 2, 2)
        found = [m for m in lint.lint(p) if "overlap" in m]
        self.assertEqual(len(found), 2, found)   # the second box crosses the first and the third

    def test_note_keeps_the_strip_beside_the_boxes_above(self):
        p = Page("PIT37b")
        p.section("D. ODLICZENIA OD DOCHODU")
        top = p.y
        p.row("Składki na ubezpieczenia społeczne", 87, 88)
        above = p.y
        p.note("Kwoty należy wpisać na podstawie informacji.")
        strips = [e for e in p.elements if e.kind == "shape" and e.x == kit.LEFT and e.w == kit.MARGIN + 1]
        self.assertEqual([(e.y, e.h) for e in strips], [(top, above - top + 1)])

    def test_pouczenie_ends_the_strip_at_the_last_box(self):
        p = Page("PIT37c")
        p.section("L. ADNOTACJE URZĘDU SKARBOWEGO")
        top = p.y
        p.office((124, "Uwagi urzędu skarbowego"), [(0.5, 125, "Identyfikator"), (None, 126, "Podpis")])
        last = p.y
        p.pouczenie("W przypadku niewpłacenia w obowiązującym terminie kwoty z poz. 114.")
        strips = [e for e in p.elements if e.kind == "shape" and e.x == kit.LEFT and e.w == kit.MARGIN + 1]
        self.assertEqual([(e.y, e.y + e.h - 1) for e in strips], [(top, last)])

    def test_clipped_wrapped_label_is_found(self):
        p = Page("PIT2Kb")
        p.text(100, 100, "Wynagrodzenia i inne przychody ze stosunku pracy", width=60, height=11, wrap=True)
        p.footer("PIT/2K", 2, 2)
        self.assertTrue(any("clipped" in m for m in lint.lint(p)))

    def test_text_across_a_rule_is_found(self):
        p = Page("PIT2Kb")
        p.vline(130, 95, 30)
        p.text(100, 100, "Podatnik")
        p.footer("PIT/2K", 2, 2)
        self.assertTrue(any("crosses the rule" in m for m in lint.lint(p)))

    def test_nothing_below_the_footer(self):
        p = Page("PIT2Kb")
        p.section("A. POUCZENIE")
        p.footer("PIT/2K", 2, 2)
        p.text(INDENT, p.y + 10, "Zbłąkany napis")
        self.assertTrue(any("below the footer" in m for m in lint.lint(p)))

    def test_nothing_within_five_millimetres_of_the_sheet(self):
        # the first sheets' top line once stood 6 pixels (1.5 mm) from the paper's edge
        p = Page("PIT2Kb")
        p.text(kit.LEFT, 6, "Pola jasne wypełnia podatnik")
        p.footer("PIT/2K", 2, 2)
        self.assertTrue(any("outside A4" in m for m in lint.lint(p)))
        # and a band taller than A4 is no room: the sheet ends at 1122 pixels
        q = Page("PIT36d")
        q.text(kit.LEFT, 1095, "Pouczenie")
        q.at(1060)
        q.footer("PIT-36", 4, 4)
        self.assertTrue(any("outside A4" in m for m in lint.lint(q)))

    def test_field_lower_than_its_font_is_found(self):
        p = Page("PIT37b")
        p.section("D. ODLICZENIA OD DOCHODU")
        p.field(87, INDENT + 4, p.y + 4, 140, h=12)
        p.at(p.y + 20)
        p.footer("PIT-37", 2, 3)
        self.assertTrue(any("its font's line" in m for m in lint.lint(p)))

    def test_fields_are_set_as_their_kind(self):
        p = Page("PIT37b")
        p.section("D. ODLICZENIA OD DOCHODU")
        p.cell(INDENT, p.y, 150, kit.BOX_H)
        p.field(87, INDENT + 4, p.y + 12, 140, align="left")
        p.at(p.y + kit.BOX_H)
        p.footer("PIT-37", 2, 3)
        self.assertTrue(any("not against the right edge" in m for m in lint.lint(p)))

    def test_lone_square_stands_in_the_middle_of_its_box(self):
        p = Page("PIT36La")
        p.section("C. INFORMACJE DODATKOWE")
        y = p.y
        p.cell(RIGHT - kit.COL, y, kit.COL, kit.BOX_H)
        p.text(RIGHT - kit.COL + 3, y + 2, "19.")
        p.field("19a", RIGHT - kit.COL + 4, y + 14, 0)
        p.at(y + kit.BOX_H)
        p.footer("PIT-36L", 1, 4)
        self.assertTrue(any("not in the middle" in m for m in lint.lint(p)))
        # the kit's own box puts it there
        q = Page("PIT36La")
        q.section("C. INFORMACJE DODATKOWE")
        q.value_box(RIGHT - kit.COL, q.y, kit.COL, kit.BOX_H, "19a", label="19")
        q.at(q.y + kit.BOX_H)
        q.footer("PIT-36L", 1, 4)
        self.assertFalse(any("not in the middle" in m for m in lint.lint(q)))

    def test_rows_share_the_free_height_of_the_sheet(self):
        import layoutgen
        if "PITZb" not in kit.SHEETS:
            layoutgen.load_descriptions()
        p = kit.make("PITZb")
        self.assertGreater(p.spread, 0)
        bare = Page("PITZb")
        kit.SHEETS["PITZb"](bare)
        self.assertLess(kit.blank_share(p), kit.blank_share(bare))
        self.assertLessEqual(kit.content_bottom(p), kit.SHEET_H - kit.SHEET_MARGIN)
        self.assertLessEqual(p.spread, max(kit.MAX_SPREAD, kit.MAX_GROWTH))

    def test_a_row_grows_by_its_own_height_at_most(self):
        p = Page("PITZb")
        p.spread = 100
        # a small row by the least growth, a row of one line to twice its height, a tall one by
        # a line of value boxes at most
        self.assertEqual(p.stretch(10), 10 + kit.MAX_SPREAD)
        self.assertEqual(p.stretch(22), 44)
        self.assertEqual(p.stretch(80), 80 + kit.MAX_GROWTH)
        p.spread = 5
        self.assertEqual(p.stretch(80), 85)

    def test_tables_fill_the_sheets_the_paper_fills(self):
        import layoutgen
        if "PITDc" not in kit.SHEETS:
            layoutgen.load_descriptions()
        # the blank share each sheet had while only the kit's own rows took the free height
        before = {"PITDc": 0.48, "PITZa": 0.53, "PITBb": 0.40, "PITBa": 0.35, "PIT28Aa": 0.37,
                  "PIT36Lc": 0.41, "PITMa": 0.25, "PIT28d": 0.25}
        for name, share in before.items():
            p = kit.make(name)
            self.assertLess(kit.blank_share(p), share - 0.05, name)
            self.assertLessEqual(kit.content_bottom(p), kit.SHEET_H - kit.SHEET_MARGIN, name)

    def test_sparse_sheets_are_filled_by_their_rows_and_text(self):
        import layoutgen
        if "PITZb" not in kit.SHEETS:
            layoutgen.load_descriptions()
        # the blank share these sheets had with their boxes four to a row and the explanations
        # in the captions' small size: PIT/Z's second sheet now gives each box a row of its own,
        # PIT-2K's explanations are set to be read
        before = {"PITZb": 0.55, "PIT2Kb": 0.78}
        limit = {"PITZb": 0.25, "PIT2Kb": 0.70}
        for name, share in before.items():
            p = kit.make(name)
            self.assertLess(kit.blank_share(p), limit[name], name)
            self.assertLess(limit[name], share, name)
            self.assertLessEqual(kit.content_bottom(p), kit.SHEET_H - kit.SHEET_MARGIN, name)
            self.assertEqual(lint.lint(p), [], name)
        # no row of the filled sheet is absurd: a box row stays within the kit's growth bound
        p = kit.make("PITZb")
        rows = [e.h for e in p.elements if e.kind == "shape" and e.w > 200 and e.h > kit.SECTION_H + 1]
        self.assertTrue(rows)
        self.assertLessEqual(max(rows), kit.ROW_H + kit.MAX_GROWTH + 1)

    def test_a_clean_block_passes(self):
        p = Page("PIT37b")
        p.section("D. ODLICZENIA OD DOCHODU")
        p.heads()
        p.row("Składki na ubezpieczenia społeczne", 87, 88)
        p.footer("PIT-37", 2, 3)
        self.assertEqual(lint.lint(p), [])
        self.assertLess(p.y, RIGHT)


if __name__ == "__main__":
    unittest.main()
