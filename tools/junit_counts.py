#!/usr/bin/python3
"""Prints "PASSED FAILED" for a CTest JUnit report.

A test counts as passed only when CTest ran it and it did not fail; a test
that was not run, was disabled or failed counts as failed, so nothing is
counted as passed for a run that did not happen."""
import sys
import xml.etree.ElementTree as ET


def counts(path):
    passed = failed = 0
    for case in ET.parse(path).getroot().iter("testcase"):
        ran = case.get("status", "run") == "run"
        if ran and case.find("failure") is None and case.find("error") is None:
            passed += 1
        else:
            failed += 1
    return passed, failed


if __name__ == "__main__":
    print(*counts(sys.argv[1]))
