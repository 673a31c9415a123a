// PeLayout.h - the values and record layouts of the Windows module format that the readers
// and the writer of this tree use, by the names the format gives them (IMAGE_... in the
// platform's headers). Offsets count from the start of their record.
#pragma once

#include <stdint.h>

namespace pe {

// IMAGE_DOS_HEADER: "MZ", and where the PE signature lies (e_lfanew).
constexpr uint64_t kDosHeaderSize = 64;
constexpr uint64_t kDosPeHeaderOffset = 0x3C;
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0", just before the file header

// IMAGE_FILE_HEADER.
constexpr uint64_t kFileMachine = 0;
constexpr uint64_t kFileNumberOfSections = 2;
constexpr uint64_t kFileSizeOfOptionalHeader = 16;
constexpr uint64_t kFileCharacteristics = 18;
constexpr uint64_t kFileHeaderSize = 20;
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kCharacteristicExecutable = 0x0002;  // IMAGE_FILE_EXECUTABLE_IMAGE
constexpr uint16_t kCharacteristic32BitMachine = 0x0100;
constexpr uint16_t kCharacteristicDll = 0x2000;         // IMAGE_FILE_DLL

// IMAGE_OPTIONAL_HEADER32 (PE32); a PE32+ header's fields past BaseOfCode are wider.
constexpr uint16_t kOptionalMagic32 = 0x010B;
constexpr uint16_t kOptionalMagic64 = 0x020B;
constexpr uint64_t kOptionalMagic = 0;
constexpr uint64_t kOptionalSizeOfInitializedData = 8;
constexpr uint64_t kOptionalBaseOfData = 24;
constexpr uint64_t kOptionalImageBase = 28;
constexpr uint64_t kOptionalSectionAlignment = 32;
constexpr uint64_t kOptionalFileAlignment = 36;
constexpr uint64_t kOptionalMajorOperatingSystemVersion = 40;
constexpr uint64_t kOptionalMajorSubsystemVersion = 48;
constexpr uint64_t kOptionalSizeOfImage = 56;
constexpr uint64_t kOptionalSizeOfHeaders = 60;
constexpr uint64_t kOptionalSubsystem = 68;
constexpr uint64_t kOptionalSizeOfStackReserve = 72;
constexpr uint64_t kOptionalSizeOfStackCommit = 76;
constexpr uint64_t kOptionalSizeOfHeapReserve = 80;
constexpr uint64_t kOptionalSizeOfHeapCommit = 84;
constexpr uint64_t kOptionalNumberOfRvaAndSizes32 = 92;
constexpr uint64_t kOptionalNumberOfRvaAndSizes64 = 108;
constexpr uint32_t kDataDirectoryCount = 16;
constexpr uint64_t kDataDirectoryEntrySize = 8;  // address, size
constexpr uint64_t kOptionalHeaderSize32 = kOptionalNumberOfRvaAndSizes32 + 4 + kDataDirectoryCount * kDataDirectoryEntrySize;
constexpr uint16_t kSubsystemWindowsGui = 2;

// Data directory indexes.
constexpr uint32_t kExportDirectory = 0;
constexpr uint32_t kImportDirectory = 1;
constexpr uint32_t kResourceDirectory = 2;

// IMAGE_SECTION_HEADER.
constexpr uint64_t kSectionName = 0;
constexpr uint64_t kSectionVirtualSize = 8;
constexpr uint64_t kSectionVirtualAddress = 12;
constexpr uint64_t kSectionSizeOfRawData = 16;
constexpr uint64_t kSectionPointerToRawData = 20;
constexpr uint64_t kSectionCharacteristics = 36;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint32_t kSectionInitializedData = 0x00000040;  // IMAGE_SCN_CNT_INITIALIZED_DATA
constexpr uint32_t kSectionReadable = 0x40000000;         // IMAGE_SCN_MEM_READ

// IMAGE_EXPORT_DIRECTORY: offsets of its fields and its size.
constexpr uint64_t kExportNumberOfNames = 24;
constexpr uint64_t kExportAddressOfNames = 32;
constexpr uint64_t kExportDirectorySize = 40;

// IMAGE_IMPORT_DESCRIPTOR: five words, the fourth the DLL's name; all zero ends the table.
constexpr uint64_t kImportName = 12;
constexpr uint64_t kImportDescriptorSize = 20;

// IMAGE_RESOURCE_DIRECTORY and its entries (name or id, then offset to data or subdirectory).
constexpr uint64_t kResourceNamedEntries = 12;
constexpr uint64_t kResourceIdEntries = 14;
constexpr uint64_t kResourceDirectorySize = 16;
constexpr uint64_t kResourceEntryOffset = 4;
constexpr uint64_t kResourceEntrySize = 8;
constexpr uint32_t kResourceSubdirectory = 0x80000000u;  // the entry's offset names a directory
// IMAGE_RESOURCE_DATA_ENTRY: the data's address in the loaded image, its size, code page.
constexpr uint64_t kResourceDataAddress = 0;
constexpr uint64_t kResourceDataSize = 4;
constexpr uint64_t kResourceDataEntrySize = 16;
constexpr uint32_t kStringResourceType = 6;  // RT_STRING
// A string table holds sixteen strings a block; block n + 1 holds the strings 16 n to 16 n + 15.
constexpr uint32_t kStringsPerBlock = 16;

}  // namespace pe
