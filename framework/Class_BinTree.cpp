/*
 * Builds fixed-width rows from field definitions and current values: key fields are padded into
 * one key text, data fields into one data text, and the pair is stored under the key's
 * Windows-1252 bytes in a multimap. Values arrive positionally through Params or one at a time
 * through ParamsByName; the by-name count must cover every field before Inserir or Alterar, and
 * both reset it. Listar copies the rows into a vector that Get_Item indexes, and Get_ValorCampo
 * cuts a field back out of key plus data by its offset.
 */
#include "framework/Class_BinTree.h"

#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"

namespace {

// Every new field starts with this value, so a row built before the field is set carries it padded
// or cut, e.g. "00N/I" for a number kind of width 5.
const QString kNaoInformado = QStringLiteral("N/I");
// Names are cut to this length when added, and Get_DefinicaoCampo pads them back to it.
constexpr int kTamanhoNome = 16;

// Trim as the stored texts were trimmed: blanks and control characters at both ends.
QString aparar(const QString& texto) {
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && texto.at(ini).unicode() <= ' ') ++ini;
    while (fim > ini && texto.at(fim - 1).unicode() <= ' ') --fim;
    return texto.mid(ini, fim - ini);
}

QString nomeNormalizado(const QString& nome) {
    return aparar(nome).toUpper();
}

}  // namespace

// For example, "42" at width 5 gives "00042" for a number kind and "42   " for a text kind;
// "123456" at width 4 gives "1234" either way, because the justification never shortens and left()
// does the cutting.
QString TClass_BinTree::Pad_BinTree(const QString& valor, int tamanho, int tipo) {
    // A zero or negative width yields an empty text, so that field adds nothing to key or data.
    if (tamanho <= 0) return QString();
    const bool numero = tipo == CHAVE_NUMERO || tipo == DADO_NUMERO;
    const QString preenchido = numero ? valor.rightJustified(tamanho, QLatin1Char('0'))
                                      : valor.leftJustified(tamanho, QLatin1Char(' '));
    return preenchido.left(tamanho);
}

int TClass_BinTree::Get_TipoCampo(int tipo) {
    return tipo >= CHAVE_TEXTO && tipo <= DADO_NUMERO ? tipo : 0;
}

void TClass_BinTree::Add_Campo(const QString& nome, int tamanho, int tipo) {
    // Offsets run on from the previous field's end in definition order, e.g. widths 4 then 6 give
    // offsets 0 and 4; Get_ValorCampo reads key plus data with them, so they line up only when key
    // fields are defined before data fields.
    const int offset = campos_.empty() ? 0 : campos_.back().offset + campos_.back().tamanho;
    // A negative width is stored as 0.
    campos_.push_back({nome.left(kTamanhoNome), qMax(tamanho, 0), Get_TipoCampo(tipo), offset});
    // valores_ and setadosPorNome_ grow in step with campos_, so all three share one index.
    valores_.append(kNaoInformado);
    setadosPorNome_.push_back(false);
}

// Rows already inserted are kept; only the definitions and pending values go.
void TClass_BinTree::Limpa_Campos() {
    campos_.clear();
    valores_.clear();
    setadosPorNome_.clear();
    qtdeSetadosPorNome_ = 0;
}

const TClass_BinTree::Campo& TClass_BinTree::campo(int indice) const {
    if (indice < 0 || indice >= Get_QtdeCampos())
        throw Exception(QStringLiteral("TClass_BinTree - Campo de índice %1 não definido").arg(indice));
    return campos_[static_cast<size_t>(indice)];
}

// The name comes back trimmed, while Get_DefinicaoCampo pads it to 16 instead.
void TClass_BinTree::Get_Campo(int indice, QString& nome, int& tamanho, int& offset, int& tipo) const {
    const Campo& c = campo(indice);
    nome = aparar(c.nome);
    tamanho = c.tamanho;
    offset = c.offset;
    tipo = c.tipo;
}

QString TClass_BinTree::Get_DefinicaoCampo(int indice) const {
    const Campo& c = campo(indice);
    // For example, width 8, name "CODIGO", kind 1 and offset 0 give "0008CODIGO          010000".
    return QStringLiteral("%1%2%3%4")
        .arg(c.tamanho, 4, 10, QLatin1Char('0'))
        .arg(c.nome.leftJustified(kTamanhoNome, QLatin1Char(' ')))
        .arg(c.tipo, 2, 10, QLatin1Char('0'))
        .arg(c.offset, 4, 10, QLatin1Char('0'));
}

// A linear scan comparing trimmed, upper-cased names; with duplicate names the first defined wins.
int TClass_BinTree::Get_IndiceCampo(const QString& nome) const {
    const QString procurado = nomeNormalizado(nome);
    for (size_t i = 0; i < campos_.size(); ++i)
        if (nomeNormalizado(campos_[i].nome) == procurado) return static_cast<int>(i);
    return -1;
}

void TClass_BinTree::conferirValores(const QVariantList& valores) const {
    if (valores.size() != Get_QtdeCampos())
        throw Exception(
            QStringLiteral("TClass_BinTree.Params - Numero de Valores difere de numero de campos"));
}

void TClass_BinTree::Params(const QVariantList& valores) {
    conferirValores(valores);
    // Values become text here; padding and cutting happen only when a row is built.
    for (qsizetype i = 0; i < valores.size(); ++i) valores_[i] = valores[i].toString();
}

void TClass_BinTree::ParamsByName(const QString& nome, const QVariant& valor) {
    const int i = Get_IndiceCampo(nome);
    if (i < 0)
        throw Exception(
            QStringLiteral("Erro em \"ParamsByName\": indexador não determinado para campo \"%1\"")
                .arg(nome));
    valores_[i] = valor.toString();
    // Setting the same field twice counts it once, so conferirNomes sees distinct fields.
    if (!setadosPorNome_[static_cast<size_t>(i)]) {
        setadosPorNome_[static_cast<size_t>(i)] = true;
        ++qtdeSetadosPorNome_;
    }
}

// Fields set by name must all have been set: a field left out would carry the previous row's value.
void TClass_BinTree::conferirNomes() const {
    // A count of zero passes: the values then came through Params or are left from earlier rows.
    if (qtdeSetadosPorNome_ > 0 && qtdeSetadosPorNome_ != Get_QtdeCampos())
        throw Exception(
            QStringLiteral("TClass_BinTree.Params - Numero de Valores difere de numero de campos (1)"));
}

// Key fields in definition order, each padded to its width; a number key of width 3 holding 7 and
// a text key of width 2 holding "A" give "007A ".
QString TClass_BinTree::montarChave() const {
    QString chave;
    for (size_t i = 0; i < campos_.size(); ++i)
        if (ehChave(campos_[i].tipo)) chave += Pad_BinTree(valores_[i], campos_[i].tamanho, campos_[i].tipo);
    return chave;
}

QString TClass_BinTree::montarDados() const {
    QString dados;
    for (size_t i = 0; i < campos_.size(); ++i)
        if (!ehChave(campos_[i].tipo)) dados += Pad_BinTree(valores_[i], campos_[i].tamanho, campos_[i].tipo);
    return dados;
}

void TClass_BinTree::Inserir(QString& status) {
    if (valores_.size() != Get_QtdeCampos())
        throw Exception(QStringLiteral("TClass_BinTree.Inserir - Parametros de valores diferem de campos"));
    conferirNomes();
    Linha linha{montarChave(), montarDados()};
    QByteArray bytes = Win1252::encode(linha.chave);
    // After every equal key: rows with the same key keep their insertion order.
    linhasPorChave_.emplace_hint(linhasPorChave_.end(), std::move(bytes), std::move(linha));
    // Only the by-name marks are cleared; the values stay, so the next row repeats any field not
    // set again through Params.
    std::fill(setadosPorNome_.begin(), setadosPorNome_.end(), false);
    qtdeSetadosPorNome_ = 0;
    // The status is always emptied, since failures surface only as the exceptions above.
    status.clear();
}

bool TClass_BinTree::Alterar() {
    conferirNomes();
    const QString chave = montarChave();
    // The marks are cleared before the lookup, so a change that finds no row also resets them.
    std::fill(setadosPorNome_.begin(), setadosPorNome_.end(), false);
    qtdeSetadosPorNome_ = 0;
    // The empty key is the table's own empty root row: found, but holds nothing to change.
    if (chave.isEmpty()) return true;
    // Of several rows with this key, the first inserted one is changed.
    const QByteArray bytes = Win1252::encode(chave);
    const auto it = linhasPorChave_.lower_bound(bytes);
    if (it == linhasPorChave_.end() || it->first != bytes) return false;
    // Only the data text changes; the key, and so the row's place in the order, stays.
    it->second.dados = montarDados();
    return true;
}

bool TClass_BinTree::Alterar_Params(const QVariantList& valores) {
    Params(valores);
    return Alterar();
}

TRegistroTree_Items TClass_BinTree::Localizar(const QString& chave) const {
    // An empty key finds nothing here, unlike Alterar, which treats it as found.
    if (chave.isEmpty()) return {};
    const QByteArray bytes = Win1252::encode(chave);
    const auto it = linhasPorChave_.lower_bound(bytes);
    if (it == linhasPorChave_.end() || it->first != bytes) return {};
    return {it->second.chave, it->second.dados};
}

TRegistroTree_Items TClass_BinTree::Localizar_Params(const QVariantList& valores) const {
    QString chave;
    // Only leading key values are taken: the loop stops at the first data field or at the end of
    // the values, and the shorter key built from fewer values matches only a row whose whole key
    // equals it.
    for (qsizetype i = 0; i < valores.size() && i < Get_QtdeCampos(); ++i) {
        const Campo& c = campos_[static_cast<size_t>(i)];
        if (!ehChave(c.tipo)) break;
        chave += Pad_BinTree(valores[i].toString(), c.tamanho, c.tipo);
    }
    return Localizar(chave);
}

void TClass_BinTree::Listar() {
    // atual_ is cleared because it points into the vector being rebuilt.
    listagem_.clear();
    atual_ = nullptr;
    listagem_.reserve(linhasPorChave_.size());
    for (const auto& [bytes, linha] : linhasPorChave_) {
        // Rows whose key is empty, as with no key fields or only zero-width ones, are left out of
        // the listing.
        if (linha.chave.isEmpty()) continue;
        listagem_.push_back({linha.chave, linha.dados});
        if (listarLinhas_) linhas_.append(linha.chave + QLatin1Char('@') + linha.dados);
    }
}

const TRegistroTree_Items& TClass_BinTree::Get_Item(int indice) {
    if (indice < 0 || indice >= Count())
        throw Exception(QStringLiteral("TClass_BinTree.Get_Item - Índice %1 fora da listagem").arg(indice));
    // The current row points into listagem_ and stays valid only until the next Listar.
    atual_ = &listagem_[static_cast<size_t>(indice)];
    return *atual_;
}

QString TClass_BinTree::Get_ValorCampo(int indice, const QString& chave, const QString& dados) const {
    const Campo& c = campo(indice);
    // Offsets cover key then data: with key "007A " and data "X", the field at offset 5 of width 1
    // gives "X"; a range past the end gives a shorter or empty text.
    return aparar((chave + dados).mid(c.offset, c.tamanho));
}

QString TClass_BinTree::Get_ValorCampo_ByIndice(int indice, const TRegistroTree_Items& registro) const {
    return Get_ValorCampo(indice, registro.Chave, registro.Dados);
}

QString TClass_BinTree::Get_ValorCampo_ByReg(const QString& nome, const TRegistroTree_Items& registro) const {
    const int i = Get_IndiceCampo(nome);
    if (i < 0)
        throw Exception(
            QStringLiteral("Erro em \"Get_ValorCampo_ByReg\": indexador não localizado para o campo \"%1\"")
                .arg(nome));
    return Get_ValorCampo(i, registro.Chave, registro.Dados);
}
