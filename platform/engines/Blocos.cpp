/*
 * Describes each block of keyed values the module sends, reads a block against its description,
 * and applies the content rules of each command. DefinicaoDoBloco finds a command's definition.
 * LerBloco fills a Bloco's values in definition order and checks that each key arrived with text
 * of its declared Tipo. ConferirBloco then applies that command's rules and returns the first
 * problem, prefixed with a label. The Bloco accessors read a value by key and fall back to an
 * empty text for unknown keys; the number, date, lot and document parsers serve both stages.
 */
#include "platform/engines/Blocos.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace quornfe {
namespace {

// One-letter aliases keep the table below short; each entry pairs a key with the Tipo its text
// must parse as in ConferirValores.
constexpr Tipo T = Tipo::Texto, I = Tipo::Inteiro, V = Tipo::Valor, F = Tipo::Flutuante, D = Tipo::Data,
               DH = Tipo::DataHora, H = Tipo::Hora, B = Tipo::Booleano;

// Address keys shared by the Emitente, Entrega, Retirada and Destinatario definitions;
// ConferirEndereco reads the UF, municipality code and CEP from them.
const std::vector<Campo> kEndereco = {{"CNFe_EnderecoFone", T},
                                      {"CNFe_EnderecoCEP", I},
                                      {"CNFe_EnderecoLogradouro", T},
                                      {"CNFe_EnderecoNumero", T},
                                      {"CNFe_EnderecoComplemento", T},
                                      {"CNFe_EnderecoBairro", T},
                                      {"CNFe_CodigoMunicipioIBGE", I},
                                      {"CNFe_Cidade", T},
                                      {"CNFe_UF", T},
                                      {"CNFe_CodigoPais", I},
                                      {"CNFe_Pais", T}};

// Takes the first list by value and appends the second, so the shared lists above are copied, not
// changed.
std::vector<Campo> Junta(std::vector<Campo> a, const std::vector<Campo>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the table once, for DefinicaoDoBloco. The order of each field list is the order in which
// LerBloco expects keys, and the position each value takes in Bloco::valores. The same key may
// have different types in different blocks: CNFe_UF is a number in IdNF but text in the address
// lists.
std::vector<Definicao> Definicoes() {
    std::vector<Definicao> d = {
        {"CNFe_SetNFe_IdNF",
         {{"CNFe_UF", I},
          {"CNFe_NF", I},
          {"CNFe_NaturezaOperacao", T},
          {"CNFe_IndicadorPagamento", I},
          {"CNFe_Modelo", I},
          {"CNFe_Serie", I},
          {"CNFe_DataEmissao", DH},
          {"CNFe_DataSaidaEntrada", DH},
          {"CNFe_HoraSaidaEntrada", H},
          {"CNFe_TipoNF", I},
          {"CNFe_CodigoMunicipioIBGE", I},
          {"CNFe_TipoEmissao", I},
          {"CNFe_TipoAmbiente", I},
          {"CNFe_FinalidadeNFe", I},
          {"CNFe_VersaoSistema", T},
          {"CNFe_IdDestino", I},
          {"CNFe_IndFinal", I},
          {"CNFe_PresencaComprador", I},
          {"CNFe_Versao", V},
          {"CNFe_ChaveSeguranca", T},
          {"CNFe_IndicadorIntermediador", T}},
         {}},
        {"CNFe_SetNFe_Emitente",
         Junta(
             Junta({{"CNFe_CNPJCPF", T}, {"CNFe_IE", T}, {"CNFe_Razao", T}, {"CNFe_Fantasia", T}}, kEndereco),
             {{"CNFe_IEST", T}, {"CNFe_IM", T}, {"CNFe_CNAE", T}, {"CNFe_CRT", I}}),
         {}},
        {"CNFe_SetNFe_Entrega",
         Junta({{"CNFe_CNPJCPF", T}, {"CNFe_IE", T}, {"CNFe_Razao", T}}, kEndereco),
         {}},
        {"CNFe_SetNFe_Retirada",
         Junta({{"CNFe_CNPJCPF", T}, {"CNFe_IE", T}, {"CNFe_Razao", T}}, kEndereco),
         {}},
        {"CNFe_SetNFe_Destinatario",
         Junta({{"CNFe_CNPJCPF", T},
                {"CNFe_IndIEDest", I},
                {"CNFe_IE", T},
                {"CNFe_SUFRAMA", T},
                {"CNFe_Nome", T}},
               kEndereco),
         {}},
        {"CNFe_SetNFe_FormaPgto",
         {{"CNFe_FormaPagamento", I},
          {"CNFe_ValorPagamento", V},
          {"CNFe_Cartao_CNPJ", T},
          {"CNFe_Cartao_Bandeira", I},
          {"CNFe_Cartao_Autorizacao", T},
          {"CNFe_Tipo_Integracao", I},
          {"CNFe_ValorTroco", V},
          {"CNFe_IndicadorPagamento", I},
          {"CNFe_DescricaoPagamento", T}},
         {}},
        {"CNFe_SetNFe_TotalNF",
         {{"CNFe_BCICMS", V},
          {"CNFe_ValorICMS", V},
          {"CNFe_ValorBCST", V},
          {"CNFe_ValorST", V},
          {"CNFe_ValorICMSST", V},
          {"CNFe_ValorProdutosServico", V},
          {"CNFe_ValorFrete", V},
          {"CNFe_ValorSeguro", V},
          {"CNFe_ValorDesconto", V},
          {"CNFe_ValorII", V},
          {"CNFe_ValorIPI", V},
          {"CNFe_ICMSValorPIS", V},
          {"CNFe_ICMSValorCOFINS", V},
          {"CNFe_ValorOutro", V},
          {"CNFe_ValorNF", V},
          {"CNFe_ValorTotalTributos", V},
          {"CNFe_ValorServicos", V},
          {"CNFe_ValorBC", V},
          {"CNFe_ValorISS", V},
          {"CNFe_ValorDeducaoBCISS", V},
          {"CNFe_ISSQNValorPIS", V},
          {"CNFe_ISSQNValorCOFINS", V},
          {"CNFe_ISSQNDtPrestacaoServico", D},
          {"CNFe_ISSQNValorDesconto", V},
          {"CNFe_ISSQNRegTrib", I},
          {"CNFe_ValorRetidoPIS", V},
          {"CNFe_ValorRetidoCOFINS", V},
          {"CNFe_ValorRetidoCSLL", V},
          {"CNFe_ValorBCIRRF", V},
          {"CNFe_ValorIRRF", V},
          {"CNFe_ValorBCRetidoPrevidencia", V},
          {"CNFe_ValorRetidoPrevidencia", V},
          {"CNFe_ValorTotalFCPUFDest", V},
          {"CNFe_ValorTotalICMSUFDest", V},
          {"CNFe_ValorTotalICMSUFRemet", V},
          {"CNFe_ValorTotalICMSDeson", V},
          {"CNFe_ValorTotalFCP", V},
          {"CNFe_ValorTotalFCPST", V},
          {"CNFe_ValorTotalFCPSTRet", V},
          {"CNFe_ValorTotalIPIDevol", V}},
         {}},
        {"CNFe_SetNFe_Transporte",
         {{"CNFe_ModalidadeFrete", I},
          {"CNFe_CNPJCPF", T},
          {"CNFe_Nome", T},
          {"CNFe_IE", T},
          {"CNFe_Endereco", T},
          {"CNFe_Municipio", T},
          {"CNFe_UF", T},
          {"CNFe_ValorServico", V},
          {"CNFe_BCRetencao", V},
          {"CNFe_ICMSRetencao", V},
          {"CNFe_ValorICMSRetido", V},
          {"CNFe_CFOP", I},
          {"CNFe_CodigoMunicipioIBGE", I},
          {"CNFe_Placa", T},
          {"CNFe_PlacaUF", T},
          {"CNFe_RNTC", T}},
         {}},
        {"CNFe_SetNFe_TransporteVolumes",
         {{"CNFe_QuantidadeVolumes", I},
          {"CNFe_EspecieVolumes", T},
          {"CNFe_MarcaVolumes", T},
          {"CNFe_NumeracaoVolumes", T},
          {"CNFe_PesoLiquido", V},
          {"CNFe_PesoBruto", V}},
         {}},
        {"CNFe_SetNFe_Cobranca",
         {{"CNFe_NumeroFatura", T},
          {"CNFe_ValorOriginal", V},
          {"CNFe_ValorDesconto", V},
          {"CNFe_ValorLiquido", V}},
         {}},
        {"CNFe_SetNFe_CobrancaDuplicatas",
         {{"CNFe_NumeroDuplicata", T}, {"CNFe_DataVencimento", D}, {"CNFe_ValorDuplicata", V}},
         {}},
        {"CNFe_SetNFe_InfoAdicional",
         {{"CNFe_InfoComplementarFisco", T},
          {"CNFe_InfoAdicionalFisco", T},
          {"CNFe_ObservacaoContribuinteCampo", T},
          {"CNFe_ObservacaoContribuinteTexto", T},
          {"CNFe_ObservacaoFiscoCampo", T},
          {"CNFe_ObservacaoFiscoTexto", T}},
         {}},
        {"CNFe_SetNFe_DoctoFiscalRef",
         {{"CNFe_ChaveNFe", T},
          {"CNFe_UF", I},
          {"CNFe_DataEmissao", D},
          {"CNFe_CNPJCPF", T},
          {"CNFe_Modelo", I},
          {"CNFe_Serie", I},
          {"CNFe_NF", I},
          {"CNFe_Modelo2", I},
          {"CNFe_NumeroECF", T},
          {"CNFE_COO", T}},
         {}},
        // The module sends this command's name with a trailing blank.
        {"CNFe_SetNFe_AutObterXML ", {{"CNFe_CNPJCPF", T}}, {}},
        {"CNFe_SetNFe_InfoIntermediador",
         {{"CNFe_IndicadorIntermediador", T}, {"CNFe_CNPJCPF", T}, {"CNFe_Nome", T}},
         {}},
        {"CNFe_SetNFe_Item",
         {{"CNFe_SequenciaItem", I},
          {"CNFe_CodigoProduto", T},
          {"CNFe_EAN", T},
          {"CNFe_EANTributado", T},
          {"CNFe_DescricaoProduto", T},
          {"CNFe_NCM", T},
          {"CNFe_CEST", T},
          {"CNFe_EXTIPI", T},
          {"CNFe_CFOP", I},
          {"CNFe_UnidadeComercial", T},
          {"CNFe_QuantidadeComercial", I},
          {"CNFe_ValorUnComercializacao", F},
          {"CNFe_ValorTotalBruto", V},
          {"CNFe_UnidadeTributavel", T},
          {"CNFe_QuantidadeTributavel", I},
          {"CNFe_ValorUnitarioTributacao", F},
          {"CNFe_ValorTotalFrete", V},
          {"CNFe_ValorTotalSeguro", V},
          {"CNFe_ValorTotalOutros", V},
          {"CNFe_ValorDesconto", V},
          {"CNFe_InfoAdicionalProduto", T},
          {"CNFe_ItemServico", B},
          {"CNFe_IndEscalaRelevante", T},
          {"CNFe_CNPJFabricante", T},
          {"CNFe_CodBeneficioFiscal", T},
          {"CNFe_StrLotes", T},
          {"CNFe_PrecoMaximoConsumidor", V},
          {"CNFe_CSTICMS", I},
          {"CNFe_OrigemMercadoria", I},
          {"CNFe_ModalidadeBC", I},
          {"CNFe_ValorBCICMS", V},
          {"CNFe_AliquotaICMS", V},
          {"CNFe_ValorICMS", V},
          {"CNFe_ModalidadeBCST", I},
          {"CNFe_PercentualMVAST", V},
          {"CNFe_PercentualReducaoBCST", V},
          {"CNFe_ValorBCST", V},
          {"CNFe_AliquotaICMSST", V},
          {"CNFe_ValorICMSST", V},
          {"CNFe_PercentualReducaoBC", V},
          {"CNFe_TagICMSEfetivo", I},
          {"CNFe_PercentualRedBCEfet", V},
          {"CNFe_ValorBCEfet", V},
          {"CNFe_AliquotaICMSEfet", V},
          {"CNFe_ValorICMSEfet", V},
          {"CNFe_CSOSNIcms", I},
          {"CNFe_AliqCredSimples", V},
          {"CNFe_VlrCredSimples", V},
          {"CNFe_ValorICMSSemDiferimento", V},
          {"CNFe_PercentualDiferimento", V},
          {"CNFe_ValorICMSDiferido", V},
          {"CNFe_ValorBCFCP", V},
          {"CNFe_AliqFCP", V},
          {"CNFe_ValorFCP", V},
          {"CNFe_ValorFCPDiferido", V},
          {"CNFe_PercFCPDiferido", V},
          {"CNFe_ValorFCPEfetivo", V},
          {"CNFe_ValorBCFCPST", V},
          {"CNFe_AliqFCPST", V},
          {"CNFe_ValorFCPST", V},
          {"CNFe_ValorBCFCPSTRet", V},
          {"CNFe_AliqFCPSTRet", V},
          {"CNFe_ValorFCPSTRet", V},
          {"CNFe_ValorBCSTRet", V},
          {"CNFe_AliqSTRet", V},
          {"CNFe_ValorICMSSTRet", V},
          {"CNFe_ValorICMSSubstituto", V},
          {"CNFe_ValorICMSDesoneracao", V},
          {"CNFe_MotivoDesoneracaoICMS", I},
          {"CNFe_ValorICMSSTDesoneracao", V},
          {"CNFe_MotivoDesoneracaoICMSST", I},
          {"CNFe_ValorBCSTDestino", V},
          {"CNFe_ValorICMSSTDestino", V},
          {"CNFe_CSTIPI", I},
          {"CNFe_ClasseEnquadramento", T},
          {"CNFe_CNPJProdutor", T},
          {"CNFe_CodigoSelo", T},
          {"CNFe_QuantidadeSelo", I},
          {"CNFe_CodigoEnquadramento", I},
          {"CNFe_ValorBCIPI", V},
          {"CNFe_QuantidadeUnidade", I},
          {"CNFe_ValorUnidade", V},
          {"CNFe_AliquotaIPI", I},
          {"CNFe_ValorIPI", V},
          {"CNFe_PercentualDev", V},
          {"CNFe_ValorIPIDev", V},
          {"CNFe_CSTPIS", I},
          {"CNFe_ValorBCPIS", V},
          {"CNFe_AliquotaPIS", V},
          {"CNFe_ValorPIS", V},
          {"CNFe_QuantidadeBCProdutoPIS", I},
          {"CNFe_ValorAliquotaProdutoPIS", V},
          {"CNFe_CSTCOFINS", I},
          {"CNFe_ValorBCCOFINS", V},
          {"CNFe_AliquotaCOFINS", V},
          {"CNFe_ValorCOFINS", V},
          {"CNFe_QuantidadeBCProdutoCOFINS", I},
          {"CNFe_ValorAliquotaProdutoCOFINS", V},
          {"CNFe_ValorBCISSQN", V},
          {"CNFe_ValorAliquotaISSQN", V},
          {"CNFe_ValorISSQN", V},
          {"CNFe_CodigoMunicipioFG", I},
          {"CNFe_CodigoAtividadeISS", T},
          {"CNFe_SituacaoTributariaISSQN", I},
          {"CNFe_CodigoTributacaoMunicipal", T},
          {"CNFe_ValorDeducaoBCISSQN", V},
          {"CNFe_ValorBCUFDest", V},
          {"CNFe_ValorBCFCPUFDest", V},
          {"CNFe_PercFCPUFDest", V},
          {"CNFe_PercICMSUFDest", V},
          {"CNFe_PercICMSInter", V},
          {"CNFe_PercICMSInterPartilha", V},
          {"CNFe_ValorFCPUFDest", V},
          {"CNFe_ValorICMSUFDest", V},
          {"CNFe_ValorICMSUFRemet", V},
          {"CNFe_ValorTotalTributosItem", V}},
         {}},
    };
    // Each key maps to its position in campos, so LerBloco and Bloco::texto can find keys that
    // arrive out of order or are asked for by name.
    for (Definicao& def : d)
        for (size_t i = 0; i < def.campos.size(); ++i)
            def.indice.emplace(def.campos[i].chave, static_cast<int>(i));
    return d;
}

// Numeric state codes that ConferirIdNF accepts for CNFe_UF.
const std::set<int> kUfsIbge = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                                28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};
// State abbreviations that ConferirEndereco accepts, with "EX" among them; the Destinatario branch
// skips the document check for "EX".
const std::set<std::string> kUfs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA",
                                    "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR", "RJ", "RN",
                                    "RO", "RR", "RS", "SC", "SE", "SP", "TO", "EX"};

// The table gives February 29 days, so a separate leap-year test rejects the 29th in other years:
// 29/02/2024 passes, 29/02/2023 fails, 29/02/1900 fails (divisible by 100 but not by 400) and
// 29/02/2000 passes.
bool DataValida(const Data& d) {
    static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.mes < 1 || d.mes > 12 || d.dia < 1 || d.ano < 1) return false;
    const bool bissexto = (d.ano % 4 == 0 && d.ano % 100 != 0) || d.ano % 400 == 0;
    if (d.mes == 2 && d.dia == 29 && !bissexto) return false;
    return d.dia <= dias[d.mes - 1];
}

// Reads two ASCII digits at position p into v. It returns false, leaving v untouched, when the
// text is too short or either character is not a digit. Example: "07/03" at p=3 gives 3.
bool Dois(const std::string& s, size_t p, int& v) {
    if (p + 2 > s.size() || !isdigit(static_cast<unsigned char>(s[p])) ||
        !isdigit(static_cast<unsigned char>(s[p + 1])))
        return false;
    v = (s[p] - '0') * 10 + (s[p + 1] - '0');
    return true;
}

std::string Falha(const std::string& rotulo, const std::string& texto) {
    return rotulo + ": " + texto;
}

}  // namespace

// The table is built on the first call, and static initialisation runs only once even with several
// threads. It is searched linearly by exact name, so the trailing blank of
// "CNFe_SetNFe_AutObterXML " must match. The pointer stays valid for the rest of the program; a
// command with no definition gives nullptr.
const Definicao* DefinicaoDoBloco(const std::string& comando) {
    static const std::vector<Definicao> defs = Definicoes();
    for (const Definicao& d : defs)
        if (d.comando == comando) return &d;
    return nullptr;
}

bool SoDigitos(const std::string& s) {
    return SoDigitos(std::string_view(s));
}

// Only ASCII 0 to 9 count, and empty text is not all digits, so callers that rely on this also
// reject empty text.
bool SoDigitos(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

namespace {

// Accepts an optional leading minus, then one or more digits; a plus sign, blanks and separators
// fail. The 18-character cap, minus included, keeps every accepted value below 10^18, inside
// int64_t. v is written only on success: "-" alone and "" both fail.
bool Inteiro(std::string_view s, int64_t& v) {
    if (s.empty() || s.size() > 18) return false;
    const bool negativo = s[0] == '-';
    if (negativo) s.remove_prefix(1);
    if (!SoDigitos(s)) return false;
    v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    if (negativo) v = -v;
    return true;
}

}  // namespace

bool LerInteiro(const std::string& s, int64_t& v) {
    return Inteiro(s, v);
}

// Reads a fixed-point value with four decimals. Example: "12.5" gives parte 12 and frac "5", so f
// = 5000 and v = 125000; "4.00" gives 40000. More than four decimals, an empty part on either side
// of the point (".5", "1.") or any non-digit fails without touching v.
bool LerValor(const std::string& texto, int64_t& v) {
    const std::string_view s(texto);
    const size_t ponto = s.find('.');
    const std::string_view inteira = s.substr(0, ponto);
    const std::string_view frac = ponto == std::string_view::npos ? std::string_view() : s.substr(ponto + 1);
    int64_t parte = 0;
    if (!Inteiro(inteira, parte) || frac.size() > 4 || (ponto != std::string_view::npos && !SoDigitos(frac)))
        return false;
    int64_t f = 0;
    for (size_t i = 0; i < 4; ++i) f = f * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    // The sign is taken from the text, not from parte, because "-0.5" reads its integer part as 0:
    // v = 0 - 5000 = -5000.
    const bool negativo = inteira[0] == '-';
    v = parte * 10000 + (negativo ? -f : f);
    return true;
}

// The integer part must pass Inteiro, so ".5" and "1E-5" fail. With only digits after the point,
// strtod reads the whole text. Otherwise strtod must consume all of it and give a finite number,
// as for "1.5E-5"; on that path v is written even when false is returned.
bool LerFlutuante(const std::string& s, double& v) {
    int64_t ignorado = 0;
    const size_t ponto = s.find('.');
    if (!Inteiro(std::string_view(s).substr(0, ponto), ignorado)) return false;
    if (ponto != std::string::npos && !SoDigitos(std::string_view(s).substr(ponto + 1))) {
        // The shortest text of a double may carry an exponent ("1E-5").
        char* fim = nullptr;
        v = std::strtod(s.c_str(), &fim);
        return fim && *fim == '\0' && std::isfinite(v);
    }
    v = std::strtod(s.c_str(), nullptr);
    return true;
}

// Accepts exactly "hh:mm:ss", with hours 0 to 23 and minutes and seconds 0 to 59. temHora and the
// fields are set before the range check, so a rejected time still leaves them filled.
bool LerHora(const std::string& s, Data& d) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    if (!Dois(s, 0, d.hora) || !Dois(s, 3, d.minuto) || !Dois(s, 6, d.segundo)) return false;
    d.temHora = true;
    return d.hora < 24 && d.minuto < 60 && d.segundo < 60;
}

// Reads "dd/mm/yyyy", followed by " hh:mm:ss" (19 characters in all) only when aceitaHora. The
// year is read as two digit pairs, so "2024" gives 20*100+24. Any other trailing text fails, and d
// is filled before the date is validated.
bool LerData(const std::string& s, Data& d, bool aceitaHora) {
    if (s.size() < 10 || s[2] != '/' || s[5] != '/') return false;
    int a1 = 0, a2 = 0;
    if (!Dois(s, 0, d.dia) || !Dois(s, 3, d.mes) || !Dois(s, 6, a1) || !Dois(s, 8, a2)) return false;
    d.ano = a1 * 100 + a2;
    if (!DataValida(d)) return false;
    if (s.size() == 10) return true;
    return aceitaHora && s[10] == ' ' && LerHora(s.substr(11), d);
}

// An unknown key, including one from another block, gives a reference to one static empty string.
// A known key gives a reference into valores, valid while the Bloco is unchanged.
const std::string& Bloco::texto(const char* chave) const {
    static const std::string vazio;
    const auto it = def->indice.find(std::string_view(chave));
    return it == def->indice.end() ? vazio : valores[it->second];
}

// Text that LerInteiro rejects, or an unknown key, gives 0.
int64_t Bloco::inteiro(const char* chave) const {
    int64_t v = 0;
    LerInteiro(texto(chave), v);
    return v;
}

// Returns the four-decimal fixed point that LerValor reads ("1.5" gives 15000); unreadable text
// gives 0.
int64_t Bloco::valor(const char* chave) const {
    int64_t v = 0;
    LerValor(texto(chave), v);
    return v;
}

double Bloco::flutuante(const char* chave) const {
    double v = 0;
    LerFlutuante(texto(chave), v);
    return v;
}

// Chooses the parser by length: 8 characters read as a time, any other length as a date with an
// optional time. Rejected text can leave some fields of d filled.
Data Bloco::data(const char* chave) const {
    Data d;
    const std::string& s = texto(chave);
    if (s.size() == 8)
        LerHora(s, d);
    else
        LerData(s, d, true);
    return d;
}

namespace {

// Every key of the definition was there (`visto`) with a value of its kind.
std::string ConferirValores(const Definicao& def, const Bloco& bloco, const std::vector<bool>& visto) {
    // Walks the definition in order, so the first missing key, or else the first ill-typed value,
    // is the one reported. Texto accepts anything, including empty text.
    for (size_t i = 0; i < def.campos.size(); ++i) {
        const Campo& c = def.campos[i];
        if (!visto[i]) return "falta a chave " + std::string(c.chave);
        const std::string& v = bloco.valores[i];
        int64_t n = 0;
        double x = 0;
        Data d;
        bool ok = true;
        switch (c.tipo) {
            case Tipo::Texto:
                break;
            case Tipo::Inteiro:
                ok = LerInteiro(v, n);
                break;
            case Tipo::Valor:
                ok = LerValor(v, n);
                break;
            case Tipo::Flutuante:
                ok = LerFlutuante(v, x);
                break;
            case Tipo::Data:
                ok = LerData(v, d, false);
                break;
            case Tipo::DataHora:
                ok = LerData(v, d, true);
                break;
            case Tipo::Hora:
                ok = LerHora(v, d);
                break;
            case Tipo::Booleano:
                // Booleans are exactly "0" or "1"; "true" or text with blanks fails.
                ok = v == "0" || v == "1";
                break;
        }
        if (!ok) return "valor inválido em " + std::string(c.chave) + ": \"" + v + "\"";
    }
    return std::string();
}

}  // namespace

// Resets bloco to the definition's size before reading, so no value from an earlier read survives.
// A key sent twice keeps its last value, and unknown keys are skipped without error. The result is
// ConferirValores' text, empty when the block is complete and well typed.
std::string LerBloco(std::string_view pares, const Definicao& def, Bloco& bloco) {
    bloco.def = &def;
    bloco.valores.assign(def.campos.size(), std::string());
    std::vector<bool> visto(def.campos.size(), false);
    // The module writes the keys in the definition's order: the key after the last one read is tried
    // before the index.
    size_t proximo = 0;
    // Example with keys A, B, C sent as A, C, B: A matches by position. C is found through the
    // index and proximo becomes 3. B is then found through the index again, since proximo is past
    // the end.
    ParaCadaPar(pares, [&](std::string_view nome, std::string_view bruto) {
        size_t i = proximo;
        if (i >= def.campos.size() || nome != def.campos[i].chave) {
            const auto it = def.indice.find(nome);
            if (it == def.indice.end()) return;  // keys of other versions are left alone
            i = static_cast<size_t>(it->second);
        }
        // visto marks a key as present even when its value is empty. So an empty Texto key counts
        // as sent, while a typed key with empty text then fails in ConferirValores.
        bloco.valores[i] = ValorUtf8(bruto);
        visto[i] = true;
        proximo = i + 1;
    });
    return ConferirValores(def, bloco, visto);
}

// Computes both check digits from the remainder mod 11. The first uses weights
// 5,4,3,2,9,8,7,6,5,4,3,2 over digits 0 to 11. The second uses 6,5,4,3,2,9,8,7,6,5,4,3,2 over
// digits 0 to 12, so it includes the first check digit. A remainder of 0 or 1 gives digit 0,
// otherwise 11 minus the remainder: remainder 7 gives 4.
bool CnpjValido(const std::string& c) {
    if (c.size() != 14 || !SoDigitos(c)) return false;
    auto dv = [&](int n) {
        static const int pesos[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (c[i] - '0') * pesos[13 - n + i];
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return dv(12) == c[12] - '0' && dv(13) == c[13] - '0';
}

// Applies the same rule over 11 digits, with weights running from n+1 down to 2. The first check
// digit uses 10 down to 2 over digits 0 to 8, and the second uses 11 down to 2 over digits 0 to 9.
bool CpfValido(const std::string& c) {
    if (c.size() != 11 || !SoDigitos(c)) return false;
    auto dv = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (c[i] - '0') * (n + 1 - i);
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return dv(9) == c[9] - '0' && dv(10) == c[10] - '0';
}

// Parses CNFe_StrLotes and appends the lots to lotes. After conversion to Windows-1252 the text is
// cut into 68-character records: number 20, validity 10, quantity 8, registration 20 and
// manufacture date 10. Empty text gives no lots and no error. It returns the first problem, naming
// the lot by its number, or by its place in lotes when the number is blank; lots before a failing
// one stay appended.
std::string LerLotes(const std::string& utf8, std::vector<Lote>& lotes) {
    const std::string t = Win1252DeUtf8(utf8);  // fixed widths count Windows-1252 characters
    if (t.size() % 68 != 0) return "lista de lotes com tamanho inválido (" + std::to_string(t.size()) + ")";
    // Trims blanks from both ends of each field and converts it back to UTF-8; an all-blank field
    // becomes empty.
    auto campo = [&](size_t p, size_t n) {
        std::string s = t.substr(p, n);
        const size_t a = s.find_first_not_of(' ');
        const size_t b = s.find_last_not_of(' ');
        return a == std::string::npos ? std::string() : Utf8DeWin1252(s.substr(a, b - a + 1));
    };
    for (size_t p = 0; p < t.size(); p += 68) {
        Lote l;
        l.numero = campo(p, 20);
        const std::string validade = campo(p + 20, 10);
        const std::string qtde = campo(p + 30, 8);
        l.registro = campo(p + 38, 20);
        const std::string fabricacao = campo(p + 58, 10);
        const std::string n = std::to_string(lotes.size() + 1);
        if (l.numero.empty()) return "lote " + n + " sem número";
        if (!LerData(validade, l.validade, false))
            return "lote " + l.numero + " com validade inválida: " + validade;
        // A blank quantity reads as zero. The quantity uses LerValor's four decimals, so "2.5"
        // becomes 25000, and a negative quantity fails.
        if (!LerValor(qtde.empty() ? "0" : qtde, l.quantidade) || l.quantidade < 0)
            return "lote " + l.numero + " com quantidade inválida: " + qtde;
        // A blank manufacture date passes the format check but is refused just after, so every
        // accepted lot has one.
        l.temFabricacao = !fabricacao.empty();
        if (l.temFabricacao && !LerData(fabricacao, l.fabricacao, false))
            return "lote " + l.numero + " com data de fabricação inválida: " + fabricacao;
        if (!l.temFabricacao) return "lote " + l.numero + " sem data de fabricação";
        lotes.push_back(std::move(l));
    }
    return std::string();
}

namespace {

// Chooses the rule by length: 14 characters are checked as a CNPJ, 11 as a CPF, and any other
// non-empty length fails. Empty text passes only when the document is optional.
std::string ConferirDocumento(const std::string& doc, bool obrigatorio) {
    if (doc.empty()) return obrigatorio ? "CNPJ/CPF não informado" : std::string();
    if (doc.size() == 14) return CnpjValido(doc) ? std::string() : "CNPJ inválido: " + doc;
    if (doc.size() == 11) return CpfValido(doc) ? std::string() : "CPF inválido: " + doc;
    return "CNPJ/CPF inválido: " + doc;
}

// The UF must come from kUfs, the municipality code must be seven digits (1000000 to 9999999), and
// the CEP must lie between 0 and 99999999. Bloco::inteiro reads an unreadable number as 0, so an
// unreadable municipality fails here.
std::string ConferirEndereco(const Bloco& b) {
    if (!kUfs.count(b.texto("CNFe_UF"))) return "UF inválida: \"" + b.texto("CNFe_UF") + "\"";
    const int64_t mun = b.inteiro("CNFe_CodigoMunicipioIBGE");
    if (mun < 1000000 || mun > 9999999)
        return "código do município inválido: " + b.texto("CNFe_CodigoMunicipioIBGE");
    if (b.inteiro("CNFe_EnderecoCEP") < 0 || b.inteiro("CNFe_EnderecoCEP") > 99999999)
        return "CEP inválido: " + b.texto("CNFe_EnderecoCEP");
    return std::string();
}

// Runs the rules in order and returns the first failure. Only model 55, emission type 0 and layout
// version "4.00" are accepted; LerValor reads "4.00" as 4*10000 = 40000.
std::string ConferirIdNF(const Bloco& b) {
    if (!kUfsIbge.count(static_cast<int>(b.inteiro("CNFe_UF"))))
        return "código da UF inválido: " + b.texto("CNFe_UF");
    if (b.inteiro("CNFe_NF") < 1 || b.inteiro("CNFe_NF") > 999999999)
        return "número da nota inválido: " + b.texto("CNFe_NF");
    if (b.inteiro("CNFe_Modelo") != 55)
        return "modelo inválido: " + b.texto("CNFe_Modelo") + " (este motor emite o modelo 55)";
    if (b.inteiro("CNFe_Serie") < 0 || b.inteiro("CNFe_Serie") > 999)
        return "série inválida: " + b.texto("CNFe_Serie");
    if (b.valor("CNFe_Versao") != 40000)
        return "versão de leiaute " + b.texto("CNFe_Versao") + " não suportada (este motor gera a NF-e 4.00)";
    // Eight digits are required, so stoll below cannot fail. The code must also differ in value
    // from the note number: "00001234" with CNFe_NF 1234 is refused.
    const std::string& cnf = b.texto("CNFe_ChaveSeguranca");
    if (cnf.size() != 8 || !SoDigitos(cnf))
        return "código numérico da chave inválido: \"" + cnf + "\" (8 dígitos)";
    if (std::stoll(cnf) == b.inteiro("CNFe_NF"))
        return "o código numérico da chave não pode ser igual ao número da nota";
    if (b.inteiro("CNFe_TipoNF") < 0 || b.inteiro("CNFe_TipoNF") > 1)
        return "tipo da nota inválido: " + b.texto("CNFe_TipoNF");
    if (b.inteiro("CNFe_TipoEmissao") != 0)
        return "tipo de emissão não suportado: " + b.texto("CNFe_TipoEmissao");
    if (b.inteiro("CNFe_TipoAmbiente") < 0 || b.inteiro("CNFe_TipoAmbiente") > 1)
        return "ambiente inválido: " + b.texto("CNFe_TipoAmbiente");
    if (b.inteiro("CNFe_FinalidadeNFe") < 0 || b.inteiro("CNFe_FinalidadeNFe") > 3)
        return "finalidade inválida: " + b.texto("CNFe_FinalidadeNFe");
    if (b.inteiro("CNFe_IdDestino") < 0 || b.inteiro("CNFe_IdDestino") > 2)
        return "destino da operação inválido: " + b.texto("CNFe_IdDestino");
    static const std::set<int64_t> presencas = {0, 1, 2, 3, 4, 5, 9};
    if (!presencas.count(b.inteiro("CNFe_PresencaComprador")))
        return "indicador de presença inválido: " + b.texto("CNFe_PresencaComprador");
    const int64_t mun = b.inteiro("CNFe_CodigoMunicipioIBGE");
    if (mun < 1000000 || mun > 9999999)
        return "código do município inválido: " + b.texto("CNFe_CodigoMunicipioIBGE");
    if (b.texto("CNFe_NaturezaOperacao").empty()) return "natureza da operação não informada";
    const std::string& intermed = b.texto("CNFe_IndicadorIntermediador");
    if (!intermed.empty() && intermed != "0" && intermed != "1")
        return "indicador de intermediador inválido: " + intermed;
    return std::string();
}

// Checks one item and returns the first failing rule. The lot list is parsed only to be checked,
// then dropped.
std::string ConferirItem(const Bloco& b, bool complementar) {
    const int64_t seq = b.inteiro("CNFe_SequenciaItem");
    if (seq < 1 || seq > 990) return "número do item inválido: " + b.texto("CNFe_SequenciaItem");
    if (b.texto("CNFe_CodigoProduto").empty()) return "código do produto não informado";
    if (b.texto("CNFe_DescricaoProduto").empty()) return "descrição do produto não informada";
    const std::string& ncm = b.texto("CNFe_NCM");
    // NCM must be two or eight digits: "01" and "22030000" pass, "2203" fails.
    if (!SoDigitos(ncm) || (ncm.size() != 2 && ncm.size() != 8)) return "NCM inválido: \"" + ncm + "\"";
    const int64_t cfop = b.inteiro("CNFe_CFOP");
    // dir is the CFOP's first digit: 5102 gives 5 and passes, 4101 gives 4 and fails, and any
    // value outside 1000 to 7999 fails too.
    const int64_t dir = cfop / 1000;
    if (cfop < 1000 || cfop > 7999 || dir == 4) return "CFOP inválido: " + b.texto("CNFe_CFOP");
    // A complementary NF-e complements taxes: its items may carry no quantity.
    const int64_t minima = complementar ? 0 : 1;
    if (b.inteiro("CNFe_QuantidadeComercial") < minima)
        return "quantidade inválida: " + b.texto("CNFe_QuantidadeComercial");
    if (b.inteiro("CNFe_QuantidadeTributavel") < minima)
        return "quantidade tributável inválida: " + b.texto("CNFe_QuantidadeTributavel");
    if (b.flutuante("CNFe_ValorUnComercializacao") < 0) return "valor unitário negativo";
    if (b.valor("CNFe_ValorTotalBruto") < 0) return "valor do produto negativo";
    const std::string& cest = b.texto("CNFe_CEST");
    if (!cest.empty() && (cest.size() != 7 || !SoDigitos(cest))) return "CEST inválido: \"" + cest + "\"";
    // The CST is compared as a number, so "00" and "0" are the same.
    const int64_t cst = b.inteiro("CNFe_CSTICMS");
    if (cst < 0 || cst > 13 || cst == 6 || cst == 11 || cst == 12)
        return "CST do ICMS não suportado: " + b.texto("CNFe_CSTICMS");
    if (b.inteiro("CNFe_CSOSNIcms") < 0 || b.inteiro("CNFe_CSOSNIcms") > 10)
        return "CSOSN inválido: " + b.texto("CNFe_CSOSNIcms");
    if (b.inteiro("CNFe_OrigemMercadoria") < 0 || b.inteiro("CNFe_OrigemMercadoria") > 8)
        return "origem da mercadoria inválida: " + b.texto("CNFe_OrigemMercadoria");
    if (b.inteiro("CNFe_CSTPIS") < 0 || b.inteiro("CNFe_CSTPIS") > 32)
        return "CST do PIS inválido: " + b.texto("CNFe_CSTPIS");
    if (b.inteiro("CNFe_CSTCOFINS") < 0 || b.inteiro("CNFe_CSTCOFINS") > 32)
        return "CST da COFINS inválido: " + b.texto("CNFe_CSTCOFINS");
    std::vector<Lote> lotes;
    const std::string erroLotes = LerLotes(b.texto("CNFe_StrLotes"), lotes);
    if (!erroLotes.empty()) return erroLotes;
    return std::string();
}

}  // namespace

// Dispatches on the definition's command name to that block's rules. Blocks with no branch here
// (totals, volumes, billing and duplicates) get only LerBloco's type checks. b.def must point to a
// definition, as LerBloco sets it. Returns "rotulo: problem" for the first failure, or empty text.
std::string ConferirBloco(const Bloco& b, const std::string& rotulo, bool complementar) {
    const std::string& cmd = b.def->comando;
    std::string e;
    if (cmd == "CNFe_SetNFe_IdNF") {
        e = ConferirIdNF(b);
    } else if (cmd == "CNFe_SetNFe_Emitente") {
        e = ConferirDocumento(b.texto("CNFe_CNPJCPF"), true);
        if (e.empty() && b.texto("CNFe_Razao").empty()) e = "razão social não informada";
        const std::string& ie = b.texto("CNFe_IE");
        // The issuer's IE must be the word "ISENTO" or 2 to 14 digits.
        if (e.empty() && ie != "ISENTO" && (!SoDigitos(ie) || ie.size() < 2 || ie.size() > 14))
            e = "inscrição estadual inválida: \"" + ie + "\"";
        if (e.empty()) e = ConferirEndereco(b);
        if (e.empty() && (b.inteiro("CNFe_CRT") < 0 || b.inteiro("CNFe_CRT") > 2))
            e = "CRT inválido: " + b.texto("CNFe_CRT");
    } else if (cmd == "CNFe_SetNFe_Destinatario") {
        // A recipient with UF "EX" needs no CNPJ/CPF; any other recipient needs a valid one.
        e = b.texto("CNFe_UF") == "EX" ? std::string() : ConferirDocumento(b.texto("CNFe_CNPJCPF"), true);
        if (e.empty() && (b.inteiro("CNFe_IndIEDest") < 0 || b.inteiro("CNFe_IndIEDest") > 2))
            e = "indicador da IE do destinatário inválido: " + b.texto("CNFe_IndIEDest");
        const std::string& ie = b.texto("CNFe_IE");
        // The recipient's IE is checked only when CNFe_IndIEDest is 0; with 1 or 2, any text
        // passes.
        if (e.empty() && b.inteiro("CNFe_IndIEDest") == 0 &&
            (!SoDigitos(ie) || ie.size() < 2 || ie.size() > 14))
            e = "inscrição estadual do destinatário inválida: \"" + ie + "\"";
        if (e.empty() && b.texto("CNFe_Nome").empty()) e = "nome do destinatário não informado";
        if (e.empty()) e = ConferirEndereco(b);
    } else if (cmd == "CNFe_SetNFe_Entrega" || cmd == "CNFe_SetNFe_Retirada") {
        // Delivery and pickup blocks are checked only when b.vazio is false for the document or
        // the street; otherwise they pass unchecked.
        if (!b.vazio("CNFe_CNPJCPF") || !b.vazio("CNFe_EnderecoLogradouro")) {
            e = ConferirDocumento(b.texto("CNFe_CNPJCPF"), true);
            if (e.empty()) e = ConferirEndereco(b);
        }
    } else if (cmd == "CNFe_SetNFe_Item") {
        e = ConferirItem(b, complementar);
    } else if (cmd == "CNFe_SetNFe_Transporte") {
        static const std::set<int64_t> modalidades = {0, 1, 2, 3, 4, 9};
        if (!modalidades.count(b.inteiro("CNFe_ModalidadeFrete")))
            e = "modalidade do frete inválida: " + b.texto("CNFe_ModalidadeFrete");
        // The carrier's document may be blank, but when given it must be a valid CNPJ or CPF.
        if (e.empty()) e = ConferirDocumento(b.texto("CNFe_CNPJCPF"), false);
    } else if (cmd == "CNFe_SetNFe_FormaPgto") {
        static const std::set<int64_t> formas = {1,  2,  3,  4,  5,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 90, 99};
        if (!formas.count(b.inteiro("CNFe_FormaPagamento")))
            e = "forma de pagamento inválida: " + b.texto("CNFe_FormaPagamento");
        if (e.empty() && b.valor("CNFe_ValorPagamento") < 0) e = "valor do pagamento negativo";
    } else if (cmd == "CNFe_SetNFe_DoctoFiscalRef") {
        const std::string& chave = b.texto("CNFe_ChaveNFe");
        // A referenced key is optional; when given it must be 44 digits.
        if (!chave.empty() && (chave.size() != 44 || !SoDigitos(chave)))
            e = "chave de acesso referenciada inválida: \"" + chave + "\"";
    } else if (cmd == "CNFe_SetNFe_AutObterXML ") {
        e = ConferirDocumento(b.texto("CNFe_CNPJCPF"), true);
    } else if (cmd == "CNFe_SetNFe_InfoAdicional") {
        // size() counts the bytes of the stored text, not its characters.
        if (b.texto("CNFe_InfoComplementarFisco").size() > 5000)
            e = "informações complementares acima de 5000 caracteres";
    } else if (cmd == "CNFe_SetNFe_InfoIntermediador") {
        // The document is required only when the intermediary indicator is "1".
        if (b.texto("CNFe_IndicadorIntermediador") == "1")
            e = ConferirDocumento(b.texto("CNFe_CNPJCPF"), true);
    }
    return e.empty() ? e : Falha(rotulo, e);
}

}  // namespace quornfe
