// The identity that setup.exe and each of its language libraries carry in
// their version resources: one set of numbers for all files of a release.
#pragma once

#define SETUP_VERSION          1,0,0,1
#define SETUP_VERSION_TEXT     "1, 0, 0, 1"
#define SETUP_COMPANY_NAME     "Quorvel Technology Corp."
#define SETUP_LEGAL_COPYRIGHT  "Copyright © 2026 Quorvel Technology Corp."
#define SETUP_PRODUCT_NAME     "Setup Application"
