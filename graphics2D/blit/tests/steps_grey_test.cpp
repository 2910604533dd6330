// The grey-scale and channel-scale steps of the list through the harness
// of steps_harness.h.
#include "steps_harness.h"

TEST(VectorSteps, GreyScaleFormsEqualTheirOnePixelForms)
{
    build_blend_tables16();
    build_blend_tables32();
    check_all(Join<GreySteps<34>, GreySteps<35>, GreySteps<36>, GreySteps<37>, GreySteps<38>, GreySteps<39>,
                   GreySteps<40>>());
}
