/*
 * Turns calibration text into one curve per component, refusing the input at the first thing it
 * cannot use. ReadCalibrations loads a file and passes its text on to ReadCalibrationsText, which
 * parses it as a CsvTable, checks the header, and converts and adds the rows one at a time. Rows
 * added before a failure stay in the table, so it is complete only when the result is true.
 */
#include "host/import/targeted/CalibrationTable.h"

#include "host/import/mzml/TransitionFile.h"
#include "host/import/targeted/CsvTable.h"

#include <optional>

namespace qr::targeted {

namespace {

bool numberOf(const CsvTable& t, const CsvRow& row, const char* column, double& value,
              std::string& error) {
    // An absent column reads as "", which ParseNumber rejects, so it fails here like a blank
    // field. On failure value keeps what it held.
    const std::string& text = t.Field(row, t.Column({column}));
    const std::optional<double> parsed = ParseNumber(text);
    if (!parsed) {
        error = t.At(row.line, std::string(column) + " \"" + text + "\" is not a number");
        return false;
    }
    value = *parsed;
    return true;
}

bool rowOf(const CsvTable& t, const CsvRow& row, GivenCalibration& c, std::string& error) {
    c.line = row.line;
    c.component = t.Field(row, t.Column({"component_name"}));
    c.istd = t.Field(row, t.Column({"IS_name"}));
    c.units = t.Field(row, t.Column({"concentration_units"}));
    if (c.component.empty()) {
        error = t.At(row.line, "component_name is empty");
        return false;
    }
    // The folded text is compared, so " Linear " passes; the messages quote the field as it was
    // written.
    const std::string model = Folded(t.Field(row, t.Column({"transformation_model"})));
    if (model != "linear") {
        error = t.At(row.line, "transformation_model \"" +
                                   t.Field(row, t.Column({"transformation_model"})) +
                                   "\" is not linear, the one model read");
        return false;
    }
    const std::string feature = Folded(t.Field(row, t.Column({"feature_name"})));
    // A blank or absent feature passes too and leaves heightResponse false.
    if (feature != "" && feature != "peak_apex_int" && feature != "intensity" &&
        feature != "peak_area") {
        error = t.At(row.line, "feature_name \"" + t.Field(row, t.Column({"feature_name"})) +
                                   "\" is not peak_apex_int, intensity or peak_area");
        return false;
    }
    c.heightResponse = feature == "peak_apex_int";
    if (!numberOf(t, row, "transformation_model_param_slope", c.slope, error)) {
        return false;
    }
    if (c.slope == 0) {
        error = t.At(row.line, "the slope is 0: no concentration can be read off the curve");
        return false;
    }
    // The intercept is optional: blank or absent keeps the default of 0, but text that is there
    // must be a number.
    return Folded(t.Field(row, t.Column({"transformation_model_param_intercept"}))).empty() ||
           numberOf(t, row, "transformation_model_param_intercept", c.intercept, error);
}

} // namespace

const GivenCalibration* CalibrationTable::Find(const std::string& component) const {
    // Names are compared exactly, case included. The pointer leads into rows, so adding a row can
    // leave it dangling.
    for (const GivenCalibration& c : rows) {
        if (c.component == component) {
            return &c;
        }
    }
    return nullptr;
}

bool ReadCalibrationsText(const std::string& text, const std::string& name, CalibrationTable& table,
                          std::string& error) {
    table = CalibrationTable{};
    table.path = name;
    CsvTable t;
    if (!t.ReadText(text, name, error)) {
        return false;
    }
    for (const char* required :
         {"component_name", "transformation_model", "transformation_model_param_slope"}) {
        // Tested before the rows, so a missing column is reported against the header and not as an
        // empty field of the first row.
        if (!t.Column({required})) {
            error = name + ":1: the header has no " + required + " column";
            return false;
        }
    }
    for (const CsvRow& row : t.Rows()) {
        GivenCalibration c;
        if (!rowOf(t, row, c, error)) {
            return false;
        }
        // The search comes before the push, or the row would find itself.
        if (const GivenCalibration* before = table.Find(c.component)) {
            error = t.At(row.line, "component \"" + c.component + "\" is named twice (line " +
                                       std::to_string(before->line) + ")");
            return false;
        }
        table.rows.push_back(std::move(c));
    }
    return true;
}

bool ReadCalibrations(const std::string& path, CalibrationTable& table, std::string& error) {
    std::string text;
    return mzml::ReadTransitionFile(path, text, error) &&
           ReadCalibrationsText(text, path, table, error);
}

} // namespace qr::targeted
