#pragma once
// The host parameters the module reads, by name. The host keeps them by number (its settings
// screen, dk_cmyf.ini [Parametros]); this header is the one place that knows the numbers. Every
// read goes through the accessors below; a switch "is on" when it reads exactly "1" unless its
// accessor says otherwise.

#include <QString>

enum class ParametroHost : int {
    // Product search: "1" lets the user choose any listed product (else only the one searched by
    // its bar code); checked first against the filter's restrict-by-rights field.
    ConsultaSelecaoLivre = 0,
    // Product search: empty when the user has no access to the program; "1" shows stock quantities
    // instead of "+" and "-".
    ConsultaQuantidade = 1,
    // Product search: read with the rights, not used by the screen.
    ConsultaDireito2 = 2,
    // Product search: "1" shows the four commission columns.
    ConsultaComissoes = 131,
    // Product search: "1" subtracts the open pre-sale reservations from the stock column.
    ConsultaPreVenda = 134,
    // Value of the "MENU FISCAL" title-bar button of the product search.
    ValorMenuFiscal = 173,
    // Product search: "1" shows the alternatives column with its pictures.
    ConsultaColunaAlternativos = 213,
    // Product search: "1" hides the cash price, the Ventrio prices and the extra columns.
    ConsultaSemExtras = 224,
    // Fiscal-printer register: "1" reads the PAF serial number of each printer (same number as
    // above: the host keeps one switch for both).
    LeSeriePAF = 224,
    // Exchange rates of the dollar, the peso, the guarani and the euro shown beside the totals.
    CotacaoDolar = 3,
    CotacaoPeso = 4,
    CotacaoGuarani = 5,
    CotacaoEuro = 6,
    // First line under the title of the paper receipt (the branch's name as the receipt shows it).
    CabecalhoRecibo = 18,
    // Telephone printed on the paper receipt.
    TelefoneRecibo = 25,
    // CNPJ of the logged branch (the branch as its own supplier or customer).
    CNPJFilial = 27,
    // Name of the note printer when parameter 208 is empty.
    ImpressoraNota = 42,
    // "1": the paper model 1 note is the default note type.
    NotaModelo1Padrao = 44,
    // "1": the paper receipt of a transfer is printed.
    ReciboPapel = 51,
    // "1": kept by the transfer screen for the receipt.
    ReciboPapelOpcao = 52,
    // "1": the destination-branch list is shown; one switch of the automatic transfer.
    MostrarFiliaisDestino = 53,
    // "1": asks "Confirma a Impressão de" before printing a note.
    ConfirmarImpressao = 54,
    // Setting of the paper receipt.
    ConfiguracaoRecibo = 55,
    // Main-group test of products: "1" always, "0" never, "-1" by the branch parameters.
    GrupoPrincipalProduto = 66,
    // "1": transfer notes print in two copies.
    TransferenciaDuasVias = 68,
    // "1": a negative stock needs the supervisor's password.
    SenhaEstoqueNegativo = 80,
    // "1": the entry in the destination branch is made by the module (automatic transfer).
    TransferenciaAutomatica = 83,
    // Kind of the note printer when parameter 208 is empty.
    TipoImpressoraNota = 96,
    // Cost basis of transfers (0 average cost ... 3 average accounting cost).
    CustoTransferencia = 104,
    // "1": a switch of the automatic transfer.
    TransferenciaAutomaticaOpcao = 109,
    // The chain's branches, one line each, the branch number in the first three characters (longer
    // than 255 characters): the destination-branch list, and the branches whose receivables make a
    // member's balance.
    ListaFiliais = 149,
    // Kind of the terminal's own note printer; empty: parameters 42 and 96 apply.
    TipoImpressoraTerminal = 208,
    // Name of the terminal's own note printer.
    ImpressoraTerminal = 209,
    // Print copies of transfer notes.
    ViasTransferencia = 211,
    // "1": the delivery fee of a home delivery may not be typed.
    TaxaEntregaBloqueada = 237,
    // Thermal printer of the terminal (SAT test); empty: not configured.
    ImpressoraTermica = 238,
    // The terminal's thermal printer: the number of its printing library (0 or none: no printer),
    // its port, its network address (empty on a local port) and "1" to trace the library's
    // exchanges.
    BibliotecaImpressoraTermica = 239,
    PortaImpressoraTermica = 240,
    EnderecoImpressoraTermica = 241,
    TraceImpressoraTermica = 242,
    // "1" with a positive 246: the host loaded the printing library itself and keeps it.
    BibliotecaImpressoraDoHost = 263,
    HandleBibliotecaImpressora = 246,
    // "1": replication is switched per statement for the physical branch: off on tables that each
    // store keeps for itself (the printer leases), on for the S@T coupon rows.
    ReplicacaoControlada = 36,
    // Cash register of the terminal (SAT test); "0": not configured.
    CaixaTerminal = 244,
    // Cost basis of losses (0 average cost ... 3 average accounting cost).
    CustoPerdas = 269,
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
    // "1": an agreement's balance sums its unpaid billings; a member's balance counts its open titles.
    SaldoConvenio = 176,
    // "1": a member's balance counts the post-dated cheques received and not yet cleared.
    SaldoChequesPre = 177,
    // "0": the user may not handle fixed assets; any other value may.
    AcessoImobilizado = 181,
    // "1": off-line cash mode: the terminal's box opens and reopens by itself.
    CaixaOffLine = 197,
    // "1": the note series is part of the keys (notes, lot movements, number counters).
    SerieNaChave = 198,
    // "1": the stock-ledger key is prefixed with branch, product, date and time.
    ChaveLongaRazao = 199,
    // "1": long key of the continuous-use follow-up, with its after-sale rows.
    ChaveLongaFPC = 200,
    // "1": each sale line carries its seller; the note's seller comes from its lines.
    VendedorPorItem = 204,
    // "1": a paper note takes more items than its print structure allows.
    IgnorarLimiteEstrutura = 202,
    // "1": the seller statistics rows carry their key text (estven.ven_key).
    ChaveEstatisticaVenda = 205,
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
    // The same switch as the NFC-e header reads it: "1" never claims home-delivery presence.
    SemPresencaEntregaNFCe = 260,
    // Source of the SiTEF integration's default password when no session key holds one.
    SenhaPadraoSiTEF = 29,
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
