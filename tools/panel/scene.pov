// The VOREL rack unit, photographed by an orthographic camera tilted by the
// layout's angle, so that a panel point (x, y) lying z millimetres behind
// the face lands on the photo pixel
//     px = (x - x0) * pxmm,  py = ((y - y0) * cosT + z * sinT) * pxmm.
// The generator (make-panel.py) writes layout.inc from the layout resource
// and picks what to render with these declarations:
//   VIEW     0 the whole photo; 1 one sprite cell of CELL pixels whose
//            anchor (ANCX, ANCY) shows the panel point (CAMX, CAMY, 0)
//   KNOB     0 none; 1 the big knob, 2 the small knob at (CAMX, CAMY)
//   ANGLE    the knob's turn, degrees clockwise from twelve o'clock
//   PRESS    index of the button held down, -1 none
//   LIT      index of the LED lit, -1 none
//   ALONE    1 shows only the knob (the panel is still there for its
//            reflections); rendered with an alpha channel, its coverage
//   GHOST    1 hides the knob from the camera, keeping its shadow
//   CATCHER  1 puts a plain matte face in place of the panel, on which the
//            knob's shadow is measured whatever the print under it
//   PROBE    1 renders only small white balls on the points the projection
//            is checked with; 2 only the tip of the knob's pointer, 3 the
//            knob's axis at the same height
//   GLASS    depth of the LCD glass behind the face
#version 3.7;
global_settings { assumed_gamma 1.0 max_trace_level 8 }

#include "shapes.inc"
#include "layout.inc"
#include "materials.inc"
#include "parts.inc"
#include "print.inc"

#ifndef (VIEW) #declare VIEW = 0; #end
#ifndef (KNOB) #declare KNOB = 0; #end
#ifndef (ANGLE) #declare ANGLE = 0; #end
#ifndef (PRESS) #declare PRESS = -1; #end
#ifndef (LIT) #declare LIT = -1; #end
#ifndef (ALONE) #declare ALONE = 0; #end
#ifndef (GHOST) #declare GHOST = 0; #end
#ifndef (CATCHER) #declare CATCHER = 0; #end
#ifndef (PROBE) #declare PROBE = 0; #end
#ifndef (GLASS) #declare GLASS = 1.4; #end

// ---- camera ---------------------------------------------------------------
#declare Up = <0, CosT, -SinT>;
#declare Down = -Up;
#declare Dir = <0, SinT, CosT>;
#if (VIEW = 0)
    #declare Wmm = PhotoW / PxMm;
    #declare Hmm = PhotoH / PxMm;
    #declare Cu = X0 + Wmm / 2;
    #declare Cv = vdot(Pt(X0, Y0, 0), Down) + Hmm / 2;
#else
    #declare Wmm = CELL / PxMm;
    #declare Hmm = Wmm;
    #declare Pivot = Pt(CAMX, CAMY, 0);
    #declare Cu = Pivot.x - (ANCX - CELL / 2) / PxMm;
    #declare Cv = vdot(Pivot, Down) - (ANCY - CELL / 2) / PxMm;
#end
camera {
    orthographic
    location <Cu, 0, 0> + Cv * Down - 400 * Dir
    direction Dir
    right <Wmm, 0, 0>
    up Up * Hmm
}
background { rgbt <0, 0, 0, 1> }

#declare KnobR = array[3] { 0, 7.5, 4.5 };
#declare KnobH = array[3] { 0, 11.0, 7.6 };

#if (PROBE = 1)
    // ---- probes: the points whose photo position the generator checks ---
    #if (VIEW = 0)
        #local I = 0;
        #while (I < KnobCount)
            sphere { Pt(KnobX[I], KnobY[I], 0), 0.45 texture { T_Probe } }
            #local I = I + 1;
        #end
        sphere { Pt(GlassX0, GlassY0, GLASS), 0.45 texture { T_Probe } }
        sphere { Pt(GlassX1, GlassY1, GLASS), 0.45 texture { T_Probe } }
    #else
        sphere { Pivot, 0.45 texture { T_Probe } }
    #end
#elseif (PROBE = 2)
    sphere { <0, 5, -KnobH[KNOB]>, 0.45 texture { T_Probe } KnobTurn(ANGLE) translate Pivot }
#elseif (PROBE = 3)
    sphere { <0, 0, -KnobH[KNOB]>, 0.45 texture { T_Probe } translate Pivot }
#else
    // ---- light: a wide softbox above the camera and a weak fill ---------
    light_source {
        <PanelW / 2, 240, -650>
        color rgb 1.75
        area_light <760, 0, 0>, <0, 170, 0>, 17, 5
        adaptive 2
        fade_distance 700 fade_power 2
    }
    light_source { <PanelW / 2 - 180, -90, -900> color rgb 0.22 shadowless }
    // the studio, seen only in reflections of glossy parts: dim walls all
    // round and the softbox itself
    sphere {
        0, 6000
        texture { pigment { rgb <0.55, 0.57, 0.60> } finish { ambient 0 emission 0.12 diffuse 0 } }
        no_image no_shadow
    }
    box {
        <PanelW / 2 - 380, 155, -660>, <PanelW / 2 + 380, 325, -640>
        texture { pigment { rgb 1 } finish { ambient 0 emission 1.6 diffuse 0 } }
        no_image no_shadow
    }

    #declare IsEar = function(X) { (X < 20) | (X > PanelW - 20) }
    #declare PowerW = 9.5;
    #declare PowerCx = (PowerX0 + PowerX1) / 2;
    #declare PowerCy = PowerY0 + 4.8 + PowerW / 2;

    #if (CATCHER)
    plane { -z, 0 texture { pigment { rgb 0.5 } finish { ambient 0 diffuse 0.8 } } }
    #else
    union {
    // ---- the plate with its holes --------------------------------------
    difference {
        Round_Box(<0, -PanelH, 0>, <PanelW, 0, 1.6>, 0.5, 1)
        #local I = 0;
        #while (I < ButtonCount)
            #if (ButtonKind[I] < 2)
                cylinder { Pt(ButtonX[I], ButtonY[I], -1), Pt(ButtonX[I], ButtonY[I], 3), ButtonD[I] / 2 + 0.4 }
            #end
            #if (ButtonKind[I] = 0)
                cylinder { Pt(ButtonX[I] - ButtonD[I] / 2 - 1.6, ButtonY[I], -1), Pt(ButtonX[I] - ButtonD[I] / 2 - 1.6, ButtonY[I], 3), 0.8 }
            #end
            #local I = I + 1;
        #end
        #local I = 0;
        #while (I < LedCount)
            cylinder { Pt(LedX[I], LedY[I], -1), Pt(LedX[I], LedY[I], 3), LedD[I] / 2 + 0.47 }
            #local I = I + 1;
        #end
        cylinder { Pt(JackX, JackY, -1), Pt(JackX, JackY, 3), JackD * 0.36 }
        box { Pt(LcdX0, LcdY1, -1), Pt(LcdX1, LcdY0, 3) }
        #local I = 0;
        #while (I < ScrewCount)
            #if (IsEar(ScrewX[I]))
                union {
                    box { <-3.0, -3.2, -1>, <3.0, 3.2, 3> }
                    cylinder { <-3.0, 0, -1>, <-3.0, 0, 3>, 3.2 }
                    cylinder { <3.0, 0, -1>, <3.0, 0, 3>, 3.2 }
                    translate Pt(ScrewX[I], ScrewY[I], 0)
                }
            #else
                cylinder { Pt(ScrewX[I], ScrewY[I], -1), Pt(ScrewX[I], ScrewY[I], 3), 2.75 }
            #end
            #local I = I + 1;
        #end
        box { Pt(PowerCx - PowerW / 2 - 0.3, PowerCy + PowerW / 2 + 0.3, -1), Pt(PowerCx + PowerW / 2 + 0.3, PowerCy - PowerW / 2 - 0.3, 3) }
        texture { T_Panel }
    }
    // behind the panel, seen through holes and below its lower edge
    plane { z, 7 texture { T_Dark } }
    // the rail under the unit, in the unit's shadow
    box {
        <-10, -PanelH - 20, 1.7>, <PanelW + 10, -PanelH - 0.6, 7>
        texture { pigment { rgb <0.012, 0.014, 0.018> } finish { ambient 0.2 diffuse 0.6 specular 0.1 roughness 0.02 } }
    }

    object { Print }
    Logos()

    // ---- controls --------------------------------------------------------
    #local I = 0;
    #while (I < ButtonCount)
        #if (ButtonKind[I] < 2)
            #if (ButtonKind[I] = 0)
                #if (I = PRESS) #local Cap = T_CapGreyPressed; #else #local Cap = T_CapGrey; #end
            #else
                #if (I = PRESS) #local Cap = T_CapBlackPressed; #else #local Cap = T_CapBlack; #end
            #end
            #local N = strlen(ButtonId[I]);
            #local Sign = 0;
            #if (N > 3)
                #if (strcmp(substr(ButtonId[I], N - 2, 3), "_dn") = 0) #local Sign = -1; #end
                #if (strcmp(substr(ButtonId[I], N - 2, 3), "_up") = 0) #local Sign = 1; #end
            #end
            object {
                ButtonCap(ButtonD[I] / 2, (I = PRESS ? -0.9 : 2.0), Cap, Sign)
                translate Pt(ButtonX[I], ButtonY[I], 0)
            }
        #end
        #if (ButtonKind[I] = 0)
            object { Lamp(0.75) translate Pt(ButtonX[I] - ButtonD[I] / 2 - 1.6, ButtonY[I], 0) }
        #end
        #local I = I + 1;
    #end
    #local I = 0;
    #while (I < LedCount)
        object { Led(LedD[I] / 2, (I = LIT)) translate Pt(LedX[I], LedY[I], 0) }
        #local I = I + 1;
    #end
    object { Jack(JackD) translate Pt(JackX, JackY, 0) }
    #local I = 0;
    #while (I < ScrewCount)
        #if (IsEar(ScrewX[I]))
            object { RackScrew() translate Pt(ScrewX[I], ScrewY[I], 0) }
        #else
            object { PanelScrew() translate Pt(ScrewX[I], ScrewY[I], 0) }
        #end
        #local I = I + 1;
    #end
    object { PowerSwitch(PowerW) translate Pt(PowerCx, PowerCy, 0) }
    LcdBezel(LcdX0, LcdY0, LcdX1, LcdY1, GlassX0, GlassY0, GlassX1, GlassY1, GLASS)
    #if (ALONE) no_image #end
    }
    #end

    #if (KNOB > 0)
        object { Knob(KnobR[KNOB], KnobH[KNOB], ANGLE) translate Pivot #if (GHOST) no_image #end }
    #end
#end
