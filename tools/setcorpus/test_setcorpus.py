#!/usr/bin/env python3
"""The corpus tool reads its form kinds from a build (`zeznik-cli forms --json`): the tables it
derives are the ones the corpus has always been made from, and so are the sets.

  test_setcorpus.py CLI
"""

import hashlib
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import setcorpus  # noqa: E402

CLI = None


class FormTableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = setcorpus.FormTable(CLI)

    def test_each_set_kind_has_its_return_and_attachments(self):
        self.assertEqual(self.table.main_form, {
            'PIT28': 'PIT28a', 'PIT36': 'PIT36a', 'PIT36L': 'PIT36La', 'PIT37': 'PIT37a'})
        self.assertEqual(self.table.attachments, {
            'PIT28': ['PITDa', 'PITOa', 'PIT2Ka', 'PIT28Aa', 'PIT28Ba'],
            'PIT36': ['PITBa', 'PITDa', 'PITMa', 'PITOa', 'PITZa', 'PIT2Ka', 'PITMa_M'],
            'PIT36L': ['PITBa', 'PITZa'],
            'PIT37': ['PITDa', 'PITOa', 'PIT2Ka'],
        })
        self.assertEqual(self.table.several_copies, {'PITBa'})

    def test_page_fields_follow_the_pages(self):
        fields = self.table.page_fields()
        self.assertEqual(len(fields), 13)
        self.assertEqual(fields['PITMa_M'], fields['PITMa'])
        self.assertEqual(fields['PITMa'], list(range(1, 31)))
        # PIT36c's "129-169, 1311" and PIT2Kb, a page without boxes.
        self.assertEqual(fields['PIT36a'][128:170], list(range(129, 170)) + [1311])
        self.assertEqual(fields['PIT2Ka'], list(range(1, 35)))
        self.assertEqual(fields['PITDa'][52:57], [53, 55, 56, 57, 58])

    def test_the_sets_are_the_ones_always_made(self):
        # The digest of the first 40 sets as the tool made them from its own tables, before it
        # read them from a build.
        with tempfile.TemporaryDirectory() as folder:
            setcorpus.generate(folder, 40, self.table)
            digest = hashlib.sha256()
            for index in range(1, 41):
                with open(os.path.join(folder, 'SAVE', '%d.qz5' % index), 'rb') as f:
                    digest.update(f.read())
        self.assertEqual(digest.hexdigest(),
                         '92d9fedac70fedaf6b1e52b4fdbd3a4aac6d879867c3e169c08bce26e7fbcf02')


if __name__ == '__main__':
    CLI = sys.argv.pop(1)
    unittest.main()
