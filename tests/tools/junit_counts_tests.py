#!/usr/bin/python3
"""tools/junit_counts.py against a report of every outcome CTest writes."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import junit_counts  # noqa: E402

# As CTest 3.25 writes them for a passing, a failing, a self-skipping
# (return code and output), a disabled, a missing and a fixture-less test.
REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="t" tests="7" failures="1" disabled="1" skipped="4">
  <testcase name="pass" status="run"><system-out/></testcase>
  <testcase name="fail" status="fail"><failure message=""/></testcase>
  <testcase name="skip" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/></testcase>
  <testcase name="skipre" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/></testcase>
  <testcase name="disabled" status="disabled"></testcase>
  <testcase name="missing" status="notrun"><skipped message="Unable to find executable"/></testcase>
  <testcase name="needsfix" status="notrun"><skipped message="Fixture dependency failed"/></testcase>
</testsuite>
"""


class JunitCountsTest(unittest.TestCase):
    def test_only_what_the_test_skipped_itself_counts_as_skipped(self):
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as report:
            report.write(REPORT)
        try:
            self.assertEqual(junit_counts.counts(report.name), (1, 4, 2))
        finally:
            os.unlink(report.name)


if __name__ == "__main__":
    unittest.main()
