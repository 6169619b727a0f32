// What both benchmarks time: the files SetNetplayPort is run on and the
// cheapest ways to replace such a file, in a scratch folder of their own.
#pragma once

#include <vector>

#include "platform/wide_string.h"
#include "tests/support/scratch_folder.h"

// The port every update writes in place of the one the files are made with:
// the first update changes the port line, every later one leaves the same
// bytes, so each round after the first starts from the same file.
extern const CString kBenchPort;

// A fresh folder made the working directory while the object lives, under
// $SKIRMLET_BENCH_DIR or the system's temp folder.
class CBenchFolder : public CScratchFolder
{
public:
    CBenchFolder();
};

// About what the netplay tool ships: 300 numbered settings and messages.
std::vector<CString> TypicalLines();
// 10 MiB of lines like "123=x".
std::vector<CString> ShortLinesOf10MiB();

// Writes the lines as lang_0.txt, UTF-16LE with CR LF.
void WriteLangFile(const std::vector<CString>& lines);

// The floor of any rewrite: read the file whole, write it whole to a new
// file and flush that to disk.
void CopyAndFlush(const CString& from, const CString& to);
// The same copy made durable the way the update is: then also put in the
// old file's place in one step (on Linux with the folder synced).
void DurableCopy(const CString& from, const CString& through);

// Milliseconds of each kind of work, one entry per round. A round times the
// update, the copy and the durable copy right after one another, so the
// three see much the same state of the machine.
struct CRoundTimes
{
    std::vector<double> m_update;
    std::vector<double> m_copy;
    std::vector<double> m_durable;

    void TimeOneRound();
};

// Outside the clock, after the rounds: a benchmark whose timed update wrote
// nothing would time nothing. Throws std::runtime_error, saying what it
// found, unless every port line of lang_0.txt holds kBenchPort.
void ExpectThePortWritten();

double Quickest(const std::vector<double>& times);
double Median(std::vector<double> times);
// The median over rounds of update / floor, each round's update set against
// the floor timed beside it: what a slow moment of the machine or of the file
// system does to one round cancels out, and an odd round does not count.
double MedianRatio(const std::vector<double>& update, const std::vector<double>& floor);
