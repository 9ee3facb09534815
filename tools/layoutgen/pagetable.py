"""Page options of all thirty pages, one row a page: what the page object, its band, its editor,
its report object and its plain fields carry. The layouts take these from here and never set them.

Columns:
  caption, title   window caption and report title
  click            the field-click handler bound to every open field (None: the page has no fields)
  color            colour of the page object: clWhite or clBtnFace
  band             band name; QRBand1 bands are 1121 pixels high and set the Arial font,
                   KLVBand1 bands are 1164 pixels high and take the page's font
  deactivate       whether OnDeactivate is bound
  editor           (Left, Top) of the in-place editor Ed1, or None for a page without one
  footer           caption of the footer plain field "pnr", or None
  window           (Left, Top, Height) of the page window
"""

WHITE, FACE = "clWhite", "clBtnFace"
QR, KLV = "QRBand1", "KLVBand1"
BAND_HEIGHT = {QR: 1121, KLV: 1164}
FOOTER = "Min.Fin. "
FOOTER_3408 = "Min.Fin. 3408  "

# name: (caption, title, click, color, band, deactivate, editor, footer, window)
PAGES = {
    "PIT28a": ("Formularz (1/4): PIT-28", "PIT_28_1/4", "p1Click", FACE, KLV, True, (424, 8), FOOTER, (190, 105, 593)),
    "PIT28b": ("Formularz (2/4): PIT-28", "PIT_28_2/4", "p51Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT28c": ("Formularz (3/4): PIT-28", "PIT_28_3/4", "p136Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT28d": ("Formularz (4/4): PIT-28", "PIT_28_4/4", "p179Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT28Aa": ("Formularz (1/1): PIT-28A", "PIT_28A_1/1", "p1Click", FACE, KLV, True, (424, 8), FOOTER, (190, 105, 593)),
    "PIT28Ba": ("Formularz (1/2): PIT-28B", "PIT_28B_1/2", "p1Click", FACE, KLV, True, (424, 8), FOOTER, (190, 105, 593)),
    "PIT28Bb": ("Formularz (2/2): PIT-28B", "PIT_28B_2/2", "p1Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT36a": ("Formularz (1/4): PIT-36", "PIT_36_1/4", "p1Click", FACE, KLV, True, (424, 8), FOOTER, (190, 105, 593)),
    "PIT36b": ("Formularz (2/4): PIT-36", "PIT_36_2/4", "p51Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT36c": ("Formularz (3/4): PIT-36", "PIT_36_3/4", "p136Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT36d": ("Formularz (4/4): PIT-36", "PIT_36_4/4", "p179Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT36La": ("Formularz (1/4): PIT-36L", "PIT_36L_1/4", "p1Click", FACE, KLV, True, (424, 8), FOOTER, (190, 105, 593)),
    "PIT36Lb": ("Formularz (2/4): PIT-36L", "PIT_36L_2/4", "p51Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT36Lc": ("Formularz (3/4): PIT-36L", "PIT_36L_3/4", "p136Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT36Ld": ("Formularz (4/4): PIT-36L", "PIT_36L_4/4", "p179Click", FACE, KLV, True, (424, 8), None, (190, 105, 593)),
    "PIT37a": ("Formularz (1/3): PIT-37", "pit37a", "p1Click", WHITE, QR, True, (432, 8), FOOTER, (190, 105, 593)),
    "PIT37b": ("Formularz (2/3): PIT-37", "pit37b", "p33Click", WHITE, QR, True, (432, 8), None, (190, 105, 593)),
    "PIT37c": ("Formularz (3/3): PIT-37", "pit37c", "p112Click", WHITE, QR, True, (432, 8), None, (190, 105, 593)),
    "PITBa": ("Formularz (1/2): PIT/B", "PIT_B_1_2", "p1Click", FACE, QR, True, (432, 8), FOOTER, (190, 105, 593)),
    "PITBb": ("Formularz (2/2): PIT/B", "PIT_B_2_2", "p1Click", FACE, QR, True, (432, 8), None, (190, 105, 593)),
    "PITDa": ("Formularz (1/4): PIT/D", "PIT_D_1/4", "p1Click", WHITE, QR, False, (432, 8), FOOTER, (190, 105, 593)),
    "PITDb": ("Formularz (2/4): PIT/D", "PIT_D_2/4", "p40Click", WHITE, QR, False, (432, 8), None, (190, 105, 593)),
    "PITDc": ("Formularz (3/4): PIT/D", "PIT_D_3/4", "p55Click", WHITE, QR, False, (432, 8), None, (190, 105, 593)),
    "PITDd": ("Formularz (4/4): PIT/D", "PIT_D_4/4", "p75Click", WHITE, QR, False, (432, 8), None, (190, 105, 593)),
    "PITMa": ("Formularz (1/1): PIT/M", "PIT_M", "p1Click", FACE, KLV, True, (424, 8), FOOTER, (190, 105, 593)),
    "PITOa": ("Formularz (1/1): PIT/0 ", "PIT_O_1/1", "p1Click", WHITE, QR, True, (432, 8), FOOTER, (190, 105, 593)),
    "PITZa": ("Formularz (1/2): PIT/Z", "PIT_Z_1_2", "p1Click", FACE, QR, True, (432, 8), FOOTER, (190, 105, 593)),
    "PITZb": ("Formularz (2/2): PIT/Z", "PIT_Z_2_2", "p1Click", FACE, QR, True, (432, 8), None, (190, 105, 593)),
    "PIT2Ka": ("Formularz (1/2): PIT/2K", "PIT_2K_1", "p1Click", WHITE, QR, True, (432, 8), FOOTER_3408, (190, 105, 593)),
    "PIT2Kb": ("Formularz (2/2): PIT/2K", "PIT_2K_2", None, WHITE, QR, False, None, None, (190, 105, 332)),
}

# Plain fields besides the footer: PIT/O prints the tax year in a box of its own.
PLAIN = {"PITOa": [("p3", "2004")]}

# Only PIT37c sets the date format when it is created.
ON_CREATE = {"PIT37c"}


class Options:
    def __init__(self, name):
        row = PAGES[name]
        (self.caption, self.title, self.click, self.color, self.band, self.deactivate,
         self.editor, self.footer, window) = row
        self.left, self.top, self.window_height = window
        self.band_height = BAND_HEIGHT[self.band]
        self.band_font = self.band == QR
        self.plain = PLAIN.get(name, [])
        self.on_create = name in ON_CREATE
