// A terminal layer header, which every backend may include.
#pragma once
