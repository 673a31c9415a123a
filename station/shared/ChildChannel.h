// ChildChannel.h - a child process that reports to its parent through a channel that no
// library loaded in the child can reach, name or imitate.
//
// Supervision of untrusted code (a plug-in) runs it in a child process; what the child
// says about it must not be forgeable by it. So the child's words travel through an
// anonymous pipe of its own, not a file, console or stream:
//   - the parent makes the pipe and duplicates its write end into the child, not
//     inheritable there, so the child's own children never get it;
//   - the parent draws a random 128-bit key for this run and hands the key and the
//     handle's value to the child on its standard input, which the child reads and
//     closes (OpenChannelToParent) before it loads anything untrusted: the command
//     line, which any code in the child can read, carries neither;
//   - every record carries a sequence number and a SipHash-2-4 tag keyed by that key;
//     the key lies in a page of its own that is readable only while a tag is made.
// Bytes on the pipe that are no record of the child's, in sequence, are kept apart as
// forged: the caller treats them as an attempt to fool it. A record is one line of text.
// The supervised child's standard output and error go to a file that the parent reads
// back as the child's output, to show, never to judge by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace station {

// The parent's side.
struct SupervisedRun {
  bool started = false;
  std::string problem;                // why it could not start (started false)
  bool timedOut = false;              // silent for quietTimeoutMs; it was ended then
  unsigned long exitCode = 0;
  std::vector<std::string> records;   // the child's authenticated records, in order
  size_t forgedBytes = 0;             // bytes on the channel that are no record of the child's
  std::string forgedSample;           // the first of them, up to 200 bytes, one line
  size_t recordsBeforeForgery = 0;    // how many good records came before the first forged byte
  std::string output;                 // the child's standard output and error, interleaved
};

// Runs exe with arguments in workingFolder (which must exist; the child's output is
// collected in a file there and removed) and collects its records until it ends. The
// child is ended when no record arrives for quietTimeoutMs: a child that reports as it
// goes may run as long as it keeps going.
SupervisedRun RunSupervised(const std::string& exe, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, unsigned long quietTimeoutMs);

// The child's side.

// Reads the parent's hand-off from standard input and closes standard input. Call it
// once, before any untrusted code is loaded. False, with *problem, when this process was
// not started by RunSupervised.
bool OpenChannelToParent(std::string* problem);

// Sends text (up to its first line break; at most kLongestRecord bytes) as one record.
// Safe from any thread and from an exception handler: it takes no heap, and little
// stack. A record sent while another is being sent on the same thread (a fault inside
// the sending) is dropped. False when the channel is not open or the write failed.
const size_t kLongestRecord = 3000;
bool SendToParent(const char* text);

// Whether a write to the channel has failed: it was closed under the child (by code in
// it), and nothing sent from now on arrives.
bool ChannelToParentBroken();

namespace channel_detail {
// SipHash-2-4 of bytes under a 128-bit key (two little-endian words), as published by
// Aumasson and Bernstein.
uint64_t SipHash24(const uint64_t key[2], const unsigned char* bytes, size_t length);
}  // namespace channel_detail

}  // namespace station
