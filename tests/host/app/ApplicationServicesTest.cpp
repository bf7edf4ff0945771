/*
 * Checks the process-wide state that the host application shares: the format file stored per type,
 * the string resources and the list of current samples. A stored path is the source from which the
 * folder, and then paths inside that folder, are derived. The services are reached through one
 * object per process, so what a test sets there stays until it is cleared again.
 */
#include "host/app/ApplicationServices.h"

#include <gtest/gtest.h>

using qr::hostapp::ApplicationServices;

// The cut falls at the later of the two separator kinds: "/mixed/dir\x.fmt" gives "/mixed/dir". A
// bare name gives ".", and a file in the root keeps "/" as its folder instead of becoming empty.
TEST(CFormatStore, FolderIsThePartBeforeTheLastSeparator) {
    struct Case {
        const char* file;
        const char* folder;
        const char* pdf; // PathInFolder of "results.pdf"
    };
    const Case cases[] = {
        {"/srv/reports/quanreport.fmt", "/srv/reports", "/srv/reports/results.pdf"},
        {"out/sub/quanreport.fmt", "out/sub", "out/sub/results.pdf"},
        {"C:\\Lab\\Formats\\quan.fmt", "C:\\Lab\\Formats", "C:\\Lab\\Formats/results.pdf"},
        {"/mixed\\dir/x.fmt", "/mixed\\dir", "/mixed\\dir/results.pdf"},
        {"/mixed/dir\\x.fmt", "/mixed/dir", "/mixed/dir/results.pdf"},
        {"quanreport.fmt", ".", "./results.pdf"},
        {"/quanreport.fmt", "/", "/results.pdf"},
        {"/srv/reports/", "/srv/reports", "/srv/reports/results.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CFormatStore store;
        store.SetFile(0, c.file);
        EXPECT_EQ(store.GetFile(0), c.file);
        EXPECT_EQ(store.GetFolder(0), c.folder);
        // The join uses "/" even after a backslash folder, and adds none after the root, so "/"
        // gives "/results.pdf" and not "//results.pdf".
        EXPECT_EQ(store.PathInFolder(0, "results.pdf"), c.pdf);
    }
}

TEST(CFormatStore, TypesAreSeparateAndAnEmptyPathForgetsOne) {
    CFormatStore store;
    // A type that was not set yields empty strings throughout. PathInFolder does too, so a caller
    // gets no path such as "/a.pdf" that would point into the root.
    EXPECT_EQ(store.GetFile(0), "");
    EXPECT_EQ(store.GetFolder(0), "");
    EXPECT_EQ(store.PathInFolder(0, "a.pdf"), "");

    store.SetFile(0, "/a/x.fmt");
    store.SetFile(3, "/b/y.dat");
    EXPECT_EQ(store.GetFile(0), "/a/x.fmt");
    EXPECT_EQ(store.GetFile(3), "/b/y.dat");
    EXPECT_EQ(store.GetFile(1), "");

    // Forgetting type 0 must leave type 3 in place, which the last check confirms.
    store.SetFile(0, "");
    EXPECT_EQ(store.GetFile(0), "");
    EXPECT_EQ(store.GetFolder(0), "");
    EXPECT_EQ(store.GetFile(3), "/b/y.dat");
}

TEST(ApplicationServices, PageBreakStringResource) {
    const ApplicationServices services;
    EXPECT_EQ(services.LoadAppString(qr::hostapp::IDS_PAGE_BREAK), "<Page Break>");
    EXPECT_EQ(qr::hostapp::IDS_PAGE_BREAK, 61486u);
    // The text starts non-empty to show that a failed load clears it and does not leave the old
    // value for the caller to print.
    CString text = "stale";
    EXPECT_FALSE(services.LoadAppString(1, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(services.LoadAppString(1), "");
}

TEST(ApplicationServices, OneObjectPerProcessHoldsWhatTheProgramSets) {
    ApplicationServices& services = qr::hostapp::Services();
    EXPECT_EQ(&services, &qr::hostapp::Services());

    CUIntArray samples;
    samples.Add(104);
    samples.Add(101);
    services.SetCurrentSamples(samples);
    services.FormatStore().SetFile(0, "/tmp/out/quanreport.fmt");
    samples.Add(7); // the services keep their own copy

    const ApplicationServices& again = qr::hostapp::Services();
    ASSERT_EQ(again.CurrentSamples().GetSize(), 2);
    EXPECT_EQ(again.CurrentSamples()[0], 104u);
    EXPECT_EQ(again.CurrentSamples()[1], 101u);
    EXPECT_EQ(again.FormatStore().GetFolder(0), "/tmp/out");

    // The object outlives this test, so the samples and the path are reset to keep them from
    // reaching other tests in the same process.
    services.SetCurrentSamples(CUIntArray());
    services.FormatStore().SetFile(0, "");
    EXPECT_TRUE(again.CurrentSamples().IsEmpty());
}
