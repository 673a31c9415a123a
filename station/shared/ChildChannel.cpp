#include "ChildChannel.h"

#include <windows.h>
#include <bcrypt.h>
#include <io.h>

#include <cstring>

#include "CommandLine.h"
#include "WholeFile.h"
#include "WindowsHandles.h"

namespace station {

namespace channel_detail {
namespace {

inline uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void SipRound(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1; v1 = Rotl(v1, 13); v1 ^= v0; v0 = Rotl(v0, 32);
  v2 += v3; v3 = Rotl(v3, 16); v3 ^= v2;
  v0 += v3; v3 = Rotl(v3, 21); v3 ^= v0;
  v2 += v1; v1 = Rotl(v1, 17); v1 ^= v2; v2 = Rotl(v2, 32);
}

}  // namespace

// Written out here rather than taken from bcrypt: the child tags its last words from
// inside an exception handler, on a thread whose stack may be all but used up and whose
// heap may be damaged, where a call into a crypto provider cannot be trusted to work.
uint64_t SipHash24(const uint64_t key[2], const unsigned char* bytes, size_t length) {
  uint64_t v0 = 0x736f6d6570736575ULL ^ key[0];
  uint64_t v1 = 0x646f72616e646f6dULL ^ key[1];
  uint64_t v2 = 0x6c7967656e657261ULL ^ key[0];
  uint64_t v3 = 0x7465646279746573ULL ^ key[1];
  const size_t whole = length - length % 8;
  for (size_t at = 0; at < whole; at += 8) {
    uint64_t m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | bytes[at + i];
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  uint64_t last = static_cast<uint64_t>(length & 0xFF) << 56;
  for (size_t i = 0; i < length % 8; ++i) last |= static_cast<uint64_t>(bytes[whole + i]) << (8 * i);
  v3 ^= last;
  SipRound(v0, v1, v2, v3);
  SipRound(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) SipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace channel_detail

namespace {

using channel_detail::SipHash24;

// The first word of the hand-off line on the child's standard input.
const char kHandOffWord[] = "qel-channel";

// A record on the pipe: "<sequence, 8 hex digits> <tag, 16 hex digits> <text>\n"; the tag
// is SipHash-2-4 of the sequence's four bytes, little-endian, and the text.
const size_t kSequenceDigits = 8;
const size_t kTagDigits = 16;
const size_t kHeaderBytes = kSequenceDigits + 1 + kTagDigits + 1;

void PutHex(char* at, uint64_t value, size_t digits) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = digits; i-- > 0;) {
    at[i] = kDigits[value & 0xF];
    value >>= 4;
  }
}

bool GetHex(const char* at, size_t digits, uint64_t* value) {
  uint64_t result = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = at[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    result = (result << 4) | static_cast<uint64_t>(digit);
  }
  *value = result;
  return true;
}

// The tag of a record: over the sequence's bytes and then the text, in one buffer so
// that the hash sees one message. scratch must hold 4 + length bytes.
uint64_t TagOf(const uint64_t key[2], uint32_t sequence, const char* text, size_t length, unsigned char* scratch) {
  for (int i = 0; i < 4; ++i) scratch[i] = static_cast<unsigned char>(sequence >> (8 * i));
  std::memcpy(scratch + 4, text, length);
  return SipHash24(key, scratch, 4 + length);
}

// The parent's reading of the pipe: complete lines checked as records, in sequence.
class RecordReader {
 public:
  explicit RecordReader(const uint64_t key[2]) : key_{key[0], key[1]} {}

  // Takes bytes as they come; returns how many good records they completed.
  size_t Take(const char* bytes, size_t count, SupervisedRun& run) {
    pending_.append(bytes, count);
    size_t good = 0;
    size_t start = 0;
    for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
      good += Line(pending_.substr(start, end - start), run);
    }
    pending_.erase(0, start);
    return good;
  }

  // What is left without a line end when the pipe closes is no record.
  void Finish(SupervisedRun& run) {
    if (!pending_.empty()) Forged(pending_, run);
    pending_.clear();
  }

 private:
  // A line is a record, or forged bytes before one (glued to it), or forged bytes only.
  size_t Line(const std::string& line, SupervisedRun& run) {
    for (size_t at = 0; at + kHeaderBytes <= line.size(); ++at) {
      if (!IsRecord(line, at)) continue;
      if (at > 0) Forged(line.substr(0, at), run);
      run.records.push_back(line.substr(at + kHeaderBytes));
      return 1;
    }
    Forged(line + "\n", run);
    return 0;
  }

  bool IsRecord(const std::string& line, size_t at) {
    uint64_t sequence = 0, tag = 0;
    if (!GetHex(&line[at], kSequenceDigits, &sequence) || line[at + kSequenceDigits] != ' ' ||
        !GetHex(&line[at + kSequenceDigits + 1], kTagDigits, &tag) || line[at + kHeaderBytes - 1] != ' ') {
      return false;
    }
    // Each record once, in order: a copy of an earlier one is no record.
    if (sequence != next_) return false;
    const size_t length = line.size() - at - kHeaderBytes;
    std::string scratch(4 + length, '\0');
    if (TagOf(key_, static_cast<uint32_t>(sequence), line.data() + at + kHeaderBytes, length,
              reinterpret_cast<unsigned char*>(&scratch[0])) != tag) {
      return false;
    }
    ++next_;
    return true;
  }

  void Forged(const std::string& bytes, SupervisedRun& run) {
    if (run.forgedBytes == 0) {
      run.recordsBeforeForgery = run.records.size();
      for (char c : bytes.substr(0, 200)) run.forgedSample += c == '\n' || c == '\r' ? ' ' : c;
    }
    run.forgedBytes += bytes.size();
  }

  uint64_t key_[2];
  uint64_t next_ = 0;
  std::string pending_;
};

// Everything the pipe holds now; false once it is closed at the other end and empty.
bool Drain(HANDLE pipe, RecordReader& reader, SupervisedRun& run, size_t* goodRecords) {
  char buffer[16384];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    DWORD read = 0;
    if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &read, nullptr)) return false;
    *goodRecords += reader.Take(buffer, read, run);
  }
}

// The child inherits its standard handles and nothing else, where Windows lets us say so.
class InheritedOnly {
 public:
  InheritedOnly(HANDLE first, HANDLE second) : handles_{first, second} {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    initialized_ = true;
    ready_ = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                       handles_[0] == handles_[1] ? sizeof(HANDLE) : sizeof handles_, nullptr,
                                       nullptr) != FALSE;
  }
  ~InheritedOnly() {
    if (initialized_) DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()));
  }
  InheritedOnly(const InheritedOnly&) = delete;
  InheritedOnly& operator=(const InheritedOnly&) = delete;

  // Null when the list could not be made: then every inheritable handle goes.
  LPPROC_THREAD_ATTRIBUTE_LIST List() {
    return ready_ ? reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()) : nullptr;
  }

 private:
  HANDLE handles_[2];
  std::vector<unsigned char> storage_;
  bool initialized_ = false;
  bool ready_ = false;
};

bool WriteAll(HANDLE to, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The child's end: the pipe, the key behind a page that is closed between records, and
// one record's buffer, all set up before anything untrusted runs.
struct ChildEnd {
  HANDLE pipe = nullptr;
  uint64_t* key = nullptr;  // a page of its own, PAGE_NOACCESS between records
  uint32_t next = 0;
  CRITICAL_SECTION lock;
  DWORD sendingThread = 0;
  volatile bool broken = false;
  char line[kHeaderBytes + kLongestRecord + 1];
  unsigned char scratch[4 + kLongestRecord];
};
ChildEnd g_child;

}  // namespace

SupervisedRun RunSupervised(const std::string& exe, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, unsigned long quietTimeoutMs) {
  SupervisedRun run;
  uint64_t key[2];
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(key), sizeof key, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    run.problem = "cannot draw a random key for the child's report channel";
    return run;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE reportRead = nullptr, reportWrite = nullptr, inputRead = nullptr, inputWrite = nullptr;
  if (!CreatePipe(&reportRead, &reportWrite, nullptr, 1 << 16)) {
    run.problem = "cannot make the child's report pipe (Windows error " + std::to_string(GetLastError()) + ")";
    return run;
  }
  const qel::UniqueHandle ownReportRead(reportRead);
  qel::UniqueHandle ownReportWrite(reportWrite);
  if (!CreatePipe(&inputRead, &inputWrite, &inherit, 4096)) {
    run.problem = "cannot make the child's input pipe (Windows error " + std::to_string(GetLastError()) + ")";
    return run;
  }
  qel::UniqueHandle ownInputRead(inputRead), ownInputWrite(inputWrite);
  SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);

  const std::string outputPath = workingFolder + "child-output.txt";
  qel::UniqueFile output(CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!output) {
    run.problem = "cannot create " + outputPath;
    return run;
  }
  std::string commandLine = qel::CommandLineOf(exe, arguments);
  InheritedOnly inheritedOnly(inputRead, output.get());
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inputRead;
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = output.get();
  startup.lpAttributeList = inheritedOnly.List();
  DWORD flags = CREATE_SUSPENDED | (startup.lpAttributeList != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, flags, nullptr, workingFolder.c_str(),
                      &startup.StartupInfo, &child)) {
    run.problem = "cannot start " + exe + " (Windows error " + std::to_string(GetLastError()) + ")";
    return run;
  }
  const qel::UniqueHandle thread(child.hThread);
  const qel::UniqueHandle process(child.hProcess);
  output.reset();  // the child holds its own copies; ours would keep them open
  ownInputRead.reset();
  HANDLE childWrite = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), reportWrite, process.get(), &childWrite, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    run.problem = "cannot hand the report pipe to the child (Windows error " + std::to_string(GetLastError()) + ")";
    TerminateProcess(process.get(), 1);
    return run;
  }
  ownReportWrite.reset();  // the child's copy alone keeps the pipe open: it breaks when the child ends
  char handOff[80];
  std::memcpy(handOff, kHandOffWord, sizeof kHandOffWord - 1);
  size_t at = sizeof kHandOffWord - 1;
  handOff[at++] = ' ';
  PutHex(handOff + at, reinterpret_cast<uintptr_t>(childWrite), 8);
  at += 8;
  for (uint64_t word : key) {
    handOff[at++] = ' ';
    PutHex(handOff + at, word, 16);
    at += 16;
  }
  handOff[at++] = '\n';
  const bool handed = WriteAll(inputWrite, std::string(handOff, at));
  SecureZeroMemory(handOff, sizeof handOff);
  ownInputWrite.reset();  // the child reads to the end of its input
  if (!handed) {
    run.problem = "cannot hand the report channel to the child";
    TerminateProcess(process.get(), 1);
    return run;
  }
  ResumeThread(thread.get());
  run.started = true;

  RecordReader reader(key);
  SecureZeroMemory(key, sizeof key);
  ULONGLONG lastRecord = GetTickCount64();
  bool open = true;
  while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) {
    size_t good = 0;
    open = open && Drain(reportRead, reader, run, &good);
    if (good > 0) {
      lastRecord = GetTickCount64();
    } else if (GetTickCount64() - lastRecord >= quietTimeoutMs) {
      run.timedOut = true;
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), INFINITE);
      break;
    }
  }
  size_t good = 0;
  if (open) Drain(reportRead, reader, run, &good);
  reader.Finish(run);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  run.exitCode = code;
  std::vector<unsigned char> bytes;
  ReadWholeFile(outputPath, &bytes);
  run.output.assign(bytes.begin(), bytes.end());
  DeleteFileA(outputPath.c_str());
  return run;
}

bool OpenChannelToParent(std::string* problem) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char handOff[80] = "";
  size_t length = 0;
  while (length + 1 < sizeof handOff) {
    DWORD read = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        !ReadFile(input, handOff + length, 1, &read, nullptr) || read == 0 || handOff[length] == '\n') {
      break;
    }
    ++length;
  }
  // Standard input is done with, for the C run-time and for Windows: what follows cannot
  // read the hand-off again.
  if (input != nullptr && input != INVALID_HANDLE_VALUE) {
    if (_get_osfhandle(0) == reinterpret_cast<intptr_t>(input)) {
      _close(0);
    } else {
      CloseHandle(input);
    }
    SetStdHandle(STD_INPUT_HANDLE, nullptr);
  }
  const size_t word = sizeof kHandOffWord - 1;
  uint64_t handle = 0, key[2] = {0, 0};
  const bool read = length == word + 1 + 8 + 2 * (1 + 16) && std::memcmp(handOff, kHandOffWord, word) == 0 &&
                    GetHex(handOff + word + 1, 8, &handle) && GetHex(handOff + word + 10, 16, &key[0]) &&
                    GetHex(handOff + word + 27, 16, &key[1]);
  SecureZeroMemory(handOff, sizeof handOff);
  if (!read || GetFileType(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle))) != FILE_TYPE_PIPE) {
    *problem = "this command runs only as check-plugin's child, which hands it its report channel";
    return false;
  }
  void* page = VirtualAlloc(nullptr, sizeof key, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  DWORD old = 0;
  if (page == nullptr) {
    *problem = "cannot set the report channel up";
    return false;
  }
  std::memcpy(page, key, sizeof key);
  SecureZeroMemory(key, sizeof key);
  VirtualProtect(page, sizeof key, PAGE_NOACCESS, &old);
  InitializeCriticalSection(&g_child.lock);
  g_child.key = static_cast<uint64_t*>(page);
  g_child.pipe = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle));
  return true;
}

bool SendToParent(const char* text) {
  if (g_child.pipe == nullptr) return false;
  const DWORD self = GetCurrentThreadId();
  EnterCriticalSection(&g_child.lock);
  if (g_child.sendingThread == self) {
    LeaveCriticalSection(&g_child.lock);
    return false;
  }
  g_child.sendingThread = self;
  size_t length = 0;
  while (length < kLongestRecord && text[length] != '\0' && text[length] != '\n' && text[length] != '\r') ++length;
  char* line = g_child.line;
  std::memcpy(line + kHeaderBytes, text, length);
  uint64_t key[2];
  DWORD old = 0;
  VirtualProtect(g_child.key, sizeof key, PAGE_READONLY, &old);
  key[0] = g_child.key[0];
  key[1] = g_child.key[1];
  VirtualProtect(g_child.key, sizeof key, PAGE_NOACCESS, &old);
  const uint64_t tag = TagOf(key, g_child.next, line + kHeaderBytes, length, g_child.scratch);
  SecureZeroMemory(key, sizeof key);
  PutHex(line, g_child.next, kSequenceDigits);
  line[kSequenceDigits] = ' ';
  PutHex(line + kSequenceDigits + 1, tag, kTagDigits);
  line[kHeaderBytes - 1] = ' ';
  line[kHeaderBytes + length] = '\n';
  DWORD written = 0;
  // One write per record: a pipe write of less than its buffer is never split.
  const bool sent = WriteFile(g_child.pipe, line, static_cast<DWORD>(kHeaderBytes + length + 1), &written, nullptr) &&
                    written == kHeaderBytes + length + 1;
  ++g_child.next;
  if (!sent) g_child.broken = true;
  g_child.sendingThread = 0;
  LeaveCriticalSection(&g_child.lock);
  return sent;
}

bool ChannelToParentBroken() { return g_child.broken; }

}  // namespace station
