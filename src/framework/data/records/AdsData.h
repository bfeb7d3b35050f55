/*
 * Keeps ad switches, timings and counters as plain public fields, with no check on what is written
 * to them. JsonMembers ties each field to its key in the saved record, and a Remote call names the
 * remote key of the Field just before it. SetupDefaultValues supplies the starting values, and
 * these differ from the member initialisers.
 */
#pragma once
// Ad switches and counters; most are remotely configured.
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

class AdsData : public ISaveData, public IVersionedData {
public:
    // Until SetupDefaultValues runs or a record is read, the initialisers hold: an interval of 0
    // instead of 30, and a first level index of 0 instead of 4.
    bool enableAds = false;
    // Seconds after an interstitial before the next one in the same run.
    int interstitialInterval = 0;
    bool enableResumeAds = false;
    bool enableAOAForOpenGame = false;
    // The open-game app-open ad may also show on the first two starts.
    bool enableAppOpenAdsOnFirstOpen = false;
    // The resume ad is an app-open ad instead of an interstitial.
    bool enableAppOpenAdsForResume = false;
    int shownInterstitialCountAllTime = 0;
    int showInterstitialFromLevelIndex = 0;
    bool isAdsRemoved = false;

    // Writes all nine fields, so running it on a record in use also zeroes the all-time count and
    // clears isAdsRemoved.
    void SetupDefaultValues() override {
        enableAds = false;
        interstitialInterval = 30;
        enableResumeAds = true;
        enableAOAForOpenGame = true;
        enableAppOpenAdsOnFirstOpen = false;
        enableAppOpenAdsForResume = false;
        shownInterstitialCountAllTime = 0;
        showInterstitialFromLevelIndex = 4;
        isAdsRemoved = false;
    }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<AdsData>& JsonMembers() {
        // Built once, on the first call, then shared. Order matters in the chain: a Remote moved
        // behind another Field would bind its key to that field. shownInterstitialCountAllTime and
        // isAdsRemoved have no remote key.
        static const auto table = Kestro::Json::MemberTable<AdsData>()
                                      .Field("enableAds", &AdsData::enableAds)
                                      .Remote("hien_qc")
                                      .Field("interstitialInterval", &AdsData::interstitialInterval)
                                      .Remote("ads_interval")
                                      .Field("enableResumeAds", &AdsData::enableResumeAds)
                                      .Remote("resume_ads")
                                      .Field("enableAOAForOpenGame", &AdsData::enableAOAForOpenGame)
                                      .Remote("show_open_ads")
                                      .Field("enableAppOpenAdsOnFirstOpen", &AdsData::enableAppOpenAdsOnFirstOpen)
                                      .Remote("show_open_ads_first_open")
                                      .Field("enableAppOpenAdsForResume", &AdsData::enableAppOpenAdsForResume)
                                      .Remote("show_open_ads_resume")
                                      .Field("shownInterstitialCountAllTime", &AdsData::shownInterstitialCountAllTime)
                                      .Field("showInterstitialFromLevelIndex", &AdsData::showInterstitialFromLevelIndex)
                                      .Remote("level_show_inter")
                                      .Field("isAdsRemoved", &AdsData::isAdsRemoved);
        return table;
    }
};
