#pragma once
// The register's print, list, range, settings and renumbering commands: fills the
// hooks of TFormKVTaxMain with the windows and reports of this folder
// (F7 TKVPrt3S / TFormKVPrt3SQuick, F8 TKVPrt3T, F9 TFormKVScope43 + TKVPrt51/53,
// F10 TFormKVScope43 + TKVPrt52, F11 TFormKVScope45, "환경설정" TFormKVTaxSet,
// "&4. 문서번호정리" TFormKVTaxChange).

class TFormKVTaxMain;

void ConnectTaxCommands(TFormKVTaxMain& taxRegister);
