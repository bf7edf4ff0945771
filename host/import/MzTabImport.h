// The content of an mzTab-M file as the report needs it: the metadata in
// file order, the assays, the study variables, the small molecules with
// their abundances, the features and the evidence. Values are kept as the
// file writes them (texts), except the abundances and retention times,
// which are numbers; a "null" is an empty text or a NaN abundance.
// docs/open-formats.md describes the mapping to the dataset.
#pragma once

#include "host/import/MzTabReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qr::import {

// A CV parameter, "[label, accession, name, value]".
struct MzTabParam {
    std::string label;
    std::string accession;
    std::string name;
    std::string value;
};
// False when the text is not a parameter in brackets with four parts.
bool ParseParam(std::string_view text, MzTabParam& param);

struct MzTabAssay {
    int index = 0; // n of assay[n]
    std::string name;
    std::string location; // of its ms_run, "" when none
    std::string sampleName;
    std::string sampleDescription;
};

struct MzTabStudyVariable {
    int index = 0;
    std::string name;
    std::string description;
    std::vector<size_t> assays; // positions in MzTabResults::assays
};

struct MzTabCompound {
    std::string smlId;
    std::string name;
    std::string formula;
    std::string databaseId;
    std::string neutralMass;
    std::string adducts;
    std::string reliability;
    std::string smiles;
    std::string inchi;
    std::string uri;
    std::string confidence;
    std::vector<size_t> features; // positions in MzTabResults::features
    std::vector<std::pair<std::string, std::string>> optional; // opt_ columns by name
};

struct MzTabFeature {
    std::string smfId;
    std::string adduct;
    std::string mz;
    std::string charge;
    double rtSeconds = 0;
    bool hasRt = false;
    std::vector<size_t> evidence; // positions in MzTabResults::evidence
};

struct MzTabEvidence {
    std::string smeId;
    std::string name;
    std::string mz;
    std::string spectraRef;
    std::string method;
    std::string msLevel;
};

enum class AbundanceKind { Area, Height, Concentration };

struct MzTabResults {
    std::string name; // the file as messages and the report name it
    MzTabVersion version = MzTabVersion::V2_0;
    uint64_t bytes = 0;
    std::vector<std::pair<std::string, std::string>> metadata;
    std::vector<MzTabAssay> assays; // in assay index order
    std::vector<MzTabStudyVariable> studyVariables;
    MzTabParam unit; // small_molecule-quantification_unit
    AbundanceKind kind = AbundanceKind::Area;
    std::vector<MzTabCompound> compounds;
    // compounds × assays, row by row; NaN where the file has null.
    std::vector<double> abundances;
    std::vector<MzTabFeature> features;
    std::vector<MzTabEvidence> evidence;

    double Abundance(size_t compound, size_t assay) const {
        return abundances[compound * assays.size() + assay];
    }
    // The first value of a metadata key, "" when absent.
    std::string Metadata(std::string_view key) const;
};

// `name` stands for the file in messages. False with an error naming the
// file, the line and, for a value, the column.
bool ReadMzTab(const std::string& path, const std::string& name, MzTabResults& results,
               std::string& error);
bool ReadMzTabText(std::string_view text, const std::string& name, MzTabResults& results,
                   std::string& error);

} // namespace qr::import
