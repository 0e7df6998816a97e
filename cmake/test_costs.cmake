# Included by ctest: the tests that take longest in scripts/test's sanitizer build, with
# about the seconds each takes there, so that ctest starts them first. Without figures
# (a fresh build folder has none from an earlier run) it starts the tests in the order of
# their files, and the run ends on one long test while the other cores wait. A test not
# named here costs nothing; a name that is no longer a test is ignored.
foreach(test_cost
    ReadLogGames.GeneratedAndRealLogs=29
    GrowingLog.TheLatestGamesGiveTheSiteOfTheseGamesAlone=22
    History.AnIncrementalRunWritesTheSiteOfAFreshRun=16
    EndToEnd.ConsoleMatchesGoldenFiles=15
    ReadLogGames.RotatedPairsCutAnywhere=11
    History.AKilledRunLeavesTheStoreAsItWas=10
    SafeWrites.AFullDiskKeepsTheOldSiteAndTheNextRunMendsIt=8
    History.ADamagedStoreIsRefusedAndBuiltAnew=8
    SafeWrites.AFullDiskLeavesEveryLinkLeadingToAPage=7
    ReadLogGames.OspLogsAndStreamsOfBothKinds=7
    PageWorkers.TheDefaultSiteIsTheSameForAnyNumberOfRenderers=7
    SafeWrites.AReaderGetsTheOldPageOrTheNewOneNeverAMix=7
    History.IncrementalRunsGiveTheHistoryOfAFreshRun=6
    GrowingLog.ARunThatKeepsNoGameLeavesTheSiteAsItWas=4
    ReadLogGames.LogsThatStressTheCuts=4
    GeneratePagesChartCache.AMissingOrMalformedCacheWritesEveryChartAgain=4
    GrowingLog.SeveralLogsReadAsTheirConcatenation=4
    ReadLogGamesDeathTest.AnErrorMetOnAWorkerEndsTheRunInItsPlace=4
    SafeWrites.TheFilesOfAnEarlierSiteThatNoLongerBelongAreRemoved=3
    SafeWrites.ASecondRunOnTheSameFolderEndsAtOnceTouchingNothing=3
    SafeWrites.TheFilesOfAKilledRunGoWithTheNextRun=3
    )
  string(REPLACE "=" ";" test_cost ${test_cost})
  list(GET test_cost 0 test)
  list(GET test_cost 1 cost)
  set_tests_properties(${test} PROPERTIES COST ${cost})
endforeach()
