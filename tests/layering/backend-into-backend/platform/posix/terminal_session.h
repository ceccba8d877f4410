// A POSIX backend header, which no other backend may include.
#pragma once
