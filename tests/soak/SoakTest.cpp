// SoakTest.cpp - every module built here, loaded and released thousands of times in one
// process, gives back what it took (the soak children judge; SoakCycles.h says how). Each
// child runs in a fresh process in a station folder of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <string>

#include "ChildProcess.h"

namespace {

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::StationFolder;

// The same tests as the short soak of every test run and as the long form (label long);
// their names differ by suite.
#define SOAK_TEST_IN(suite, name) TEST(suite, name)
#define SOAK_TEST(name) SOAK_TEST_IN(SOAK_SUITE, name)

const std::string kCycles = std::to_string(SOAK_CYCLES);

// A child that ran every cycle and kept nothing; its figures are shown either way.
void ExpectKeptNothing(const ChildResult& result) {
  std::cout << result.output;
  ASSERT_TRUE(result.finished) << "the soak did not end in time\n" << result.output;
  EXPECT_NE(std::string::npos, result.output.find("kept: ")) << result.output;
  EXPECT_EQ(0u, result.exitCode) << result.output;
}

// The station's configuration of the plug-in tests: local and released folders beside it.
void MakeStation(StationFolder& station) {
  station.Copy(BinDirectory() + "plugin-fixtures\\station\\qel_dev.rsc");
  CreateDirectoryA((station / "Local").c_str(), nullptr);
  CreateDirectoryA((station / "Released").c_str(), nullptr);
}

SOAK_TEST(StationSequenceWithTheMockLibrariesKeepsNothing) {
  StationFolder station("soak-station");
  station.AddProgram("station_soak.exe");
  MakeStation(station);
  station.Copy(BinDirectory() + "mockctl.dll", "Released\\mockctl.dll");
  station.Copy(BinDirectory() + "mockdev.dll", "Released\\mockdev.dll");
  ExpectKeptNothing(testing_support::RunChild(station / "station_soak.exe", {kCycles, "mockctl.dll"},
                                              station.Path(), 1800000));
}

SOAK_TEST(VecxmlLoadedRunAndReleasedWithQelDevKeepsNothing) {
  StationFolder station("soak-vecxml");
  station.AddProgram("vecxml_soak.exe");
  station.Copy(BinDirectory() + "vecxml.dll");
  ExpectKeptNothing(
      testing_support::RunChild(station / "vecxml_soak.exe", {kCycles}, station.Path(), 1800000));
}

}  // namespace
