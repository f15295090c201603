#pragma once
// Text, number, date and version helpers of the utility unit: fixed-width fields, separated lists,
// masks of Brazilian document numbers, fiscal-printer tax codes, the cash-map item and carrier
// texts, accent removal, flags, MD5 of texts and version numbers. Texts are Windows-1252 where
// they leave the module; widths and positions count characters.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "framework/Currency.h"

// ---- fixed-width and separated texts -------------------------------------------------------

// Pads with "0" on the left (padDireita false) or blanks on the right (true) up to the width,
// then keeps the first `largura` characters. A negative width raises Exception "Alinha_Str".
QString Alinha_Str(const QString& texto, int largura, bool padDireita);
// Blanks on the left up to the width; never cuts.
QString Alinha_Esquerda(const QString& texto, int largura);
// The first `quantidade` characters, removed from `texto`; trimmed when asked.
QString Extrai_Str(QString& texto, int quantidade, bool trim);

// Clears the list and adds the pieces between separators, the remainder always last (an empty
// text gives one empty item, a trailing separator a last empty item). Status "" on success.
void Explode_String(const QString& texto, const QString& separador, QStringList& lista, QString& status);
void Explode_Char(const QString& texto, QChar separador, QStringList& lista);
// Flags of Implode_String (they add up).
enum : int { IMPLODE_ITEM_UNICO = 1, IMPLODE_SEM_ULTIMO = 2 };
// Each item followed by the separator; IMPLODE_SEM_ULTIMO omits it after the last item and
// IMPLODE_ITEM_UNICO returns a one-item list as that item alone.
QString Implode_String(const QStringList& lista, const QString& separador, int flags);
int Conta_Tokens(const QString& texto, const QString& separador);
// Piece n counted from 0; "" when n is negative or too large.
QString Get_Token(const QString& texto, const QString& separador, int n);
// True when an item equals the text (case-sensitive); with inicio and tamanho both 1 or more only
// the item's characters from `inicio` (1-based) for `tamanho` are compared. Index -1 when none.
bool Localiza_NaLista(const QStringList& lista, const QString& texto, int& indice, int inicio = 0,
                      int tamanho = 0);

// Cash-map item: kind (1 digit), sequence (2), key (17, blank-padded), amount "0.00" (12,
// zero-padded on the left), flag "T"/"N": 33 characters.
struct TReg_ItemMapa {
    std::int32_t Tipo = 0;
    std::int32_t Sequencia = 0;
    QString Chave;
    Currency Valor;
    bool Flag = false;
};
// Raises Exception when a field does not fit its width (it would be cut and read back wrong).
QString Encode_ItemMapa(const TReg_ItemMapa& item);
// Raises Exception when the text is not a cash-map item.
TReg_ItemMapa Decode_ItemMapa(const QString& texto);

// Carrier and cargo data of a note, carried as 17 items each followed by "@#@".
struct TReg_DadosTransportadora {
    QString Placa;     // 8
    QString UF_Placa;  // 2
    QString Nome;      // 50
    QString CNPJ_CPF;  // 18
    QString IE;        // 20
    QString Endereco;  // 50
    std::int32_t CodCidade = 0;
    std::int32_t Quantidade = 0;
    QString Especie;  // 10
    QString Marca;    // 10
    std::int32_t Numeracao = 0;
    Currency PesoBruto;
    Currency PesoLiquido;
    std::int32_t CodTransportadora = 0;
    Currency ValorFrete;
    std::int32_t ContaFrete = 0;  // index of the freight-payer choice
    bool Flag = false;
};
inline const QString kSeparadorTransportadora = QStringLiteral("@#@");
QString Encode_DadosTransportadora(const TReg_DadosTransportadora& dados);
// Missing or non-numeric city code gives 1, other missing numbers 0.
TReg_DadosTransportadora Decode_DadosTransportadora(const QString& texto);
void Init_DadosTransportadora(TReg_DadosTransportadora& dados);

// ---- character filters ---------------------------------------------------------------------

QString Apenas_Numeros(const QString& texto);
QString Apenas_Letras(const QString& texto);  // A to Z and a to z
bool Tem_NaoNumerico(const QString& texto);
// Drops characters outside Windows-1252 codes 33 to 126 from both ends; keeps at most 255.
QString Trim_NaoImprimiveis(const QString& texto);
// An optional code kept as text (a header's company or customer) as it is bound as an integer:
// a blank code means none, 0; anything else is bound as typed (the host refuses what is no number).
QString Codigo_OuZero(const QString& codigo);
// Drops leading zeros; only zeros give "0", or "" when `vazioPermitido`.
QString Remove_ZerosEsquerda(const QString& texto, bool vazioPermitido);
// Replaces every occurrence; a replacement of code 8 deletes them instead.
void Troca_Caracter(QString& texto, QChar caracter, QChar substituto);
QString Remove_Acentos(const QString& texto);
QString Normaliza_Texto(const QString& texto);

// ---- masks ---------------------------------------------------------------------------------

// Kinds of Formata_Mascara.
enum : int {
    MASCARA_CNPJ = 0,
    MASCARA_CEP = 1,
    MASCARA_CPF = 2,
    MASCARA_VALOR = 3,
    MASCARA_TELEFONE = 4,
    MASCARA_CODIGO_ZEROS = 5,
    MASCARA_CODIGO_BRANCOS = 6,
    MASCARA_NOME = 7,
    MASCARA_CODIGO10_BRANCOS = 8,
    MASCARA_CNPJ_CPF = 9,
    MASCARA_7DIGITOS = 10,
    MASCARA_12DIGITOS = 11
};
// The digits of the text in the mask of the kind; the digits unchanged when their count does
// not fit the kind (kind 7 works on the text itself).
QString Formata_Mascara(const QString& texto, int tipo);

// ---- fiscal-printer tax code ---------------------------------------------------------------

enum : int {
    TRIB_SUBSTITUICAO = 0,
    TRIB_ISENTO = 1,
    TRIB_NAO_TRIBUTADO = 2,
    TRIB_TRIBUTADO = 3,
    TRIB_SERVICO = 4
};
// Letter form ("ST", "IS", "NT", the rate "0.0", "SU") or numeric form ("0", "8", "9", the slot
// of the rate, "7"). An unknown situation in letter form raises Exception.
QString Codifica_Tributacao(int situacao, bool numerico, Currency aliquota);

// ---- numbers, dates and flags ---------------------------------------------------------------

// Truncated (towards zero) to that many decimals.
Currency Trunca_Valor(int casas, Currency valor);
inline Currency Trunca_Valor(Currency valor, int casas) {
    return Trunca_Valor(casas, valor);
}
// Whole days since 01/01/2000; 0 for earlier dates.
int Dias_Desde_2000(QDate data);
// "yyyy-mm-dd" as "dd/mm/yyyy"; "" for a blank text or one that is not such a date.
QString Data_ISO_To_BR(const QString& texto);
// 0 when in the same month; -1 when the first date's month comes before the second's; 1 after.
int Compara_MesAno(QDate primeira, QDate segunda);

QString BoolToTrueFalse(bool valor);
QString BoolToString(bool valor);
bool StringToBool(const QString& texto);  // true only for "1"
bool Str_To_Bool01(const QString& texto);
template <typename T>
T IIf(bool condicao, const T& a, const T& b) {
    return condicao ? a : b;
}

// MD5 of the Windows-1252 bytes of the text, lower-case hexadecimal.
QString MD5String(const QString& texto);
QString MD5Texto(const QString& texto);
// The file's text (Windows-1252); "" when it does not exist.
QString Le_Arquivo_Texto(const QString& caminho);
// Replaces the file with the lines as Windows-1252, each ended by CRLF; false when it cannot.
bool Grava_Arquivo_Texto(const QString& caminho, const QStringList& linhas);
// Appends one line (Windows-1252, CR LF) to the file, creating it when missing; false when it
// cannot be written.
bool Acrescenta_Linha_Texto(const QString& caminho, const QString& linha);

// Freight modality of a note.
enum class TModalidadeFrete : std::uint8_t {
    Remetente = 0,
    Destinatario = 1,
    Terceiros = 2,
    ProprioRemetente = 3,
    ProprioDestinatario = 4,
    SemFrete = 5
};
// NF-e freight code: 0 to 4, 9 for no freight.
int Codifica_ModalidadeFrete(TModalidadeFrete modalidade);
TModalidadeFrete Decodifica_ModalidadeFrete(int codigo);

// ---- versions (dotted texts such as 1.2.3.45) -----------------------------------------------

// The next-to-last and the last part as numbers; 0 when not a number.
int Get_ReleaseVersao(const QString& versao);
int Get_BuildVersao(const QString& versao);
// True when the first is at least the second, by release and then build.
bool Compara_Versao(const QString& primeira, const QString& segunda);
// True when the system version (host parameter 223) is at least the given one.
bool Versao_Minima_Atendida(const QString& versao);

// ---- LIKE patterns ----------------------------------------------------------------------------

// The text with its "\\", "%" and "_" escaped, so that a LIKE pattern made of it matches it as typed
// ("%" and "_" typed in a name or a number are letters, not wildcards).
QString Escapa_Like(const QString& texto);
