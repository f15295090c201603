#pragma once
// The host parameters the module reads, by name. The host keeps them by number (its settings
// screen, dk_cmyf.ini [Parametros]); this header is the one place that knows the numbers. Every
// read goes through the accessors below; a switch "is on" when it reads exactly "1" unless its
// accessor says otherwise.

#include <QString>

enum class ParametroHost : int {
    // Name of the logged user (audit rows, refusal messages, who changed a row).
    UsuarioLogado = 16,
    // "1": the logged user may not print reports.
    ImpressaoBloqueada = 13,
    // "1": the logged user may not save reports to files.
    GravacaoBloqueada = 14,
    // Registration of the counter customer ("BALCÃO"): the consumer nobody identified.
    ClienteBalcao = 37,
    // Branch the user logged into: the branch of the documents posted.
    FilialLogada = 89,
    // Branch where this terminal stands: unique keys, audit rows, replication.
    FilialFisica = 90,
    // "http://host:port/dir/" of the central numbering server.
    EnderecoServidorCentral = 133,
    // Rates of the fiscal printer's slots that stand for 7, 12, 17, 18, 19, 25 and 27 % (codes 1, 2,
    // 3, 4, 5, 6 and 10): a rate other than those is looked up here.
    AliquotaEcf07 = 157,
    AliquotaEcf12 = 158,
    AliquotaEcf17 = 159,
    AliquotaEcf18 = 160,
    AliquotaEcf19 = 161,
    AliquotaEcf25 = 162,
    AliquotaEcf27 = 163,
    // State (UF) of the logged branch: "SP".
    UFFilialLogada = 22,
    // "1": lots are controlled (lot kinds and oldest-expiry lists are read).
    ControleLote = 172,
    // "1": an agreement's balance sums its unpaid billings.
    SaldoConvenio = 176,
    // "0": the user may not handle fixed assets; any other value may.
    AcessoImobilizado = 181,
    // "1": the note series is part of the keys (notes, lot movements, number counters).
    SerieNaChave = 198,
    // "1": the stock-ledger key is prefixed with branch, product, date and time.
    ChaveLongaRazao = 199,
    // "1": long key of the continuous-use follow-up, with its after-sale rows.
    ChaveLongaFPC = 200,
    // "1": each sale line carries its seller; the note's seller comes from its lines.
    VendedorPorItem = 204,
    // "1" (blanks ignored): audit rows go to scflog2 with their key.
    LogComChave = 207,
    // "1": the entry-note key pads the series to 3 characters, else to 2.
    SerieTresCaracteres = 214,
    // Table of the states, one line each: abbreviation (3), name (30), numeric code (2); a state
    // whose code is 0 has no state registration to check. Longer than 255 characters.
    TabelaUF = 216,
    // Valid states with commas around each: ",SP,RJ,MG,".
    UFsValidas = 217,
    // "1": integration pendencies of the KV7 service are queued.
    IntegracaoKV7 = 218,
    // Operation codes that queue no pendency: "1018,1021".
    OperacoesKV7Ignoradas = 219,
    // Operation codes with a key table of their own (nsu_to_key_N).
    OperacoesKV7TabelaPropria = 221,
    // Version of the chain's database: "138.1.2.15".
    VersaoBanco = 223,
    // "1": NFC-e and SAT items carry no ICMS (CFOP 5104).
    ZeraICMSNFCeSat = 260,
};

// Switches the host sets per state of the branch (processoDiferenciadoEstado).
enum class ChaveEstado : int {
    // The state demands the fiscal menu of point-of-sale software: the screen shows "MENU FISCAL",
    // and a transfer note's number is not checked with the central server.
    MenuFiscal = 24,
    // The state demands the PAF-ECF numbering of pre-sales and quotations: a prefix of the
    // terminal's branch and the kind, and the pre-sales on a counter of their own.
    NumeracaoDAV = 23,
    // The state demands the fiscal benefit code of each item of an NF-e.
    ExigeCodBeneficio = 20,
};

namespace ParametrosHost {

// The text as the host keeps it ("" when unset).
QString Texto(ParametroHost p);
// The same for texts of 256 characters or more.
QString TextoLongo(ParametroHost p);
// The text read as an integer, blanks ignored; 0 when it is not one.
int Inteiro(ParametroHost p);
// True when the text is exactly "1".
bool Ligado(ParametroHost p);
// Sets the value in the host's memory (tests; the host's own settings).
void Definir(ParametroHost p, const QString& valor);

// The state switch of the host.
bool ProcessoDiferenciado(ChaveEstado chave);

// The fiscal printer's rate slot `slot` (0 to 6: 7, 12, 17, 18, 19, 25 and 27 %).
ParametroHost AliquotaEcf(int slot);

QString UsuarioLogado();
int FilialLogada();
int FilialFisica();
bool SerieNaChave();

}  // namespace ParametrosHost
