// The channel-blend and invert steps of the list through the harness of
// steps_harness.h.
#include "steps_harness.h"

TEST(VectorSteps, ChannelBlendAndInvertFormsEqualTheirOnePixelForms)
{
    build_blend_tables16();
    build_blend_tables32();
    check_all(Join<ChannelSteps<0>, ChannelSteps<1>, ChannelSteps<2>, ChannelSteps<3>, ChannelSteps<4>,
                   ChannelSteps<5>, InvertSteps<invert::InvRGB>, InvertSteps<invert::InvR>, InvertSteps<invert::InvG>,
                   InvertSteps<invert::InvB>, InvertSteps<invert::InvRG>, InvertSteps<invert::InvRB>,
                   InvertSteps<invert::InvGB>>());
}
