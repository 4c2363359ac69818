/*
 * Holds the one set of hooks, built on first use.
 */
#include "organisation/rights/RightsEditorLinks.h"

RightsEditorLinks &RightsEditorLinks::Instance()
{
    static RightsEditorLinks links;
    return links;
}
