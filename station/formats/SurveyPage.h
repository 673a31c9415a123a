// SurveyPage.h - the line survey as one self-contained HTML page for a line manager: a row
// per station, a column per library, each cell coloured by its state. The page loads
// nothing from elsewhere and runs no script, so it opens from a share or a mail on any PC.
// Colour is never the only carrier: each cell also names its state in its text, its class
// ("state-behind") and its data-state attribute ("behind").
#pragma once

#include <string>

#include "LineSurvey.h"

namespace station {

// taken: when and where the survey was made, as the page's subtitle says it.
std::string SurveyPage(const LineSurvey& survey, const std::string& taken);

}  // namespace station
