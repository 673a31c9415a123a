// ErrorCodes.h - the codes qel_dev reports, by name, for callers that test them.
#pragma once

namespace ErrorCodes {

// Warnings of the version checks (the status stays false).
constexpr long ReleasedVersionUnknown = 1;  // the released copy has no readable version
constexpr long VersionConflict = 2;         // local and released file versions differ
constexpr long PreReleaseBuild = 3;         // a pre-release (qel_dev: or any other) build
constexpr long PrivateOrSpecialBuild = 4;   // a private or special build of a plug-in

constexpr long OutOfMemory = 2;          // LabVIEW's "memory is full": vecxml's run
constexpr long CannotOpen = 7;           // a folder or the controller list file
constexpr long EntryPointNotFound = 12;  // a plug-in lacks the entry point asked for
constexpr long FileMissing = 13;         // a file that must exist does not
constexpr long CannotLoad = 14;          // a library or resource module, or a local update
constexpr long NotAvailable = 15;        // not loaded, not read or not supported
constexpr long ReadError = 32;           // reading the controller list file
constexpr long XmlFileFailed = 42;       // the XML export's temporary file
constexpr long LockFailed = 72;          // the station lock
constexpr long NoControllerStarted = -1223;  // no entry of the controller list loaded
constexpr long DeviceNotIdentified = -1236;  // the controller's ID_Device failed

}  // namespace ErrorCodes
