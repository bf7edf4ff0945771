#include "tests/sections/SectionFixture.h"

#include <filesystem>
#include <iostream>

using qr::test::SectionFixture;
using qr::test::SmallDataset;

class PicsSection : public SectionFixture {};

TEST_F(PicsSection, Explore) {
    SmallDataset data;
    data.spectra.enabled = true;
    data.spectra.fits = {{87.6, 92.4}};
    Use(data);
    OnlySections({SectionType::Pics});
    m_format.m_bReportPICSByCompound = std::getenv("BYSAMPLE") == nullptr;
    const int pages = Layout();
    std::cout << "pages " << pages << "\n";
    for (int p = 1; p <= pages; ++p) {
        for (const auto& t : PageTexts(p)) {
            std::cout << p << " " << t.x << " " << t.baseline << (t.bold ? " B " : "   ") << t.text << "\n";
        }
        std::filesystem::copy_file(RenderPng(p, "page" + std::to_string(p) + ".png"), "/tmp/qr/pics-look/" + std::string(std::getenv("BYSAMPLE") ? "s" : "c") + std::to_string(p) + ".png", std::filesystem::copy_options::overwrite_existing);
    }
    std::cout << m_output.file("page1.png") << "\n";
}
