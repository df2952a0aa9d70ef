// The fonts an executable may embed for the layout's Arial: Liberation Sans, regular and
// bold, which has its metrics (resources/fonts/), for the portable program, which cannot
// count on the machine having either.
#pragma once

// Registers the embedded fonts with Qt where the machine has neither Arial nor Liberation
// Sans of its own, and has fontconfig take Liberation Sans for Arial also where its
// configuration says nothing about Arial. Call before the first window is created; does
// nothing in an executable without the faces.
void useEmbeddedFonts();
