#!/usr/bin/python3
"""Prints "PASSED FAILED SKIPPED" for a CTest JUnit report.

A test counts as passed only when CTest ran it and it did not fail, and as
skipped only when CTest skipped it for what the test itself said (its
SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION). One that was not run for any
other reason (no executable, a failed fixture) or was disabled counts as
failed, so nothing is counted as passed or skipped for a run that did not
happen."""
import sys
import xml.etree.ElementTree as ET

# CTest's words in <skipped message="..."> for a test that skipped itself.
SKIPPED_BY_THE_TEST = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")


def outcome(case):
    status = case.get("status", "run")
    if status == "run" and case.find("failure") is None and case.find("error") is None:
        return "passed"
    skipped = case.find("skipped")
    if status == "notrun" and skipped is not None and \
            skipped.get("message", "").startswith(SKIPPED_BY_THE_TEST):
        return "skipped"
    return "failed"


def counts(path):
    outcomes = [outcome(case) for case in ET.parse(path).getroot().iter("testcase")]
    return tuple(outcomes.count(kind) for kind in ("passed", "failed", "skipped"))


if __name__ == "__main__":
    print(*counts(sys.argv[1]))
