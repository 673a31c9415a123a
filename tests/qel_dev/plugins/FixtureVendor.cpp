// FixtureVendor.cpp - a vendor's DLL that a fixture plug-in imports; it needs nothing of ours.
extern "C" __declspec(dllexport) int FixtureVendorAnswer() { return 42; }
