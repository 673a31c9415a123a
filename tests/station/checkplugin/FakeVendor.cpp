// FakeVendor.cpp - a vendor's DLL that a plug-in imports and ships beside itself.
extern "C" __declspec(dllexport) int VendorHelper() { return 1; }
