#pragma once
// The base of the records JsonDataTool stores.
struct IData {};
