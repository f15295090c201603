/*
 * Holds one entry's state for the screen and keeps the tax context in step with it: the item
 * count, the operation, the return-by-sale flag and the recipient are all written into
 * ContextoTributacao. Changes of the operation and of the return's link to its sale call every
 * registered observer. The question helpers answer "" when no confirmation is needed. The returned
 * sale is read once and reused while its key stays the same. The choosable note type is written to
 * mrq415.ini in the program folder and read back when an operation starts.
 */
#include "transfer_screen/EstadoLancamento.h"

#include <QDir>
#include <QFile>

#include "documents/RegrasNota.h"
#include "documents/uClass_Venda.h"
#include "framework/IniFile.h"
#include "framework/ParametrosHost.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

TEstadoLancamento::TEstadoLancamento() {
    // The list calls this on every count change, so ContextoTributacao.QtdeItens always equals the
    // number of lines. The callback captures this object.
    itens_.QtdeMudou = [this] { ContextoTributacao.QtdeItens = itens_.Qtde(); };
}

TEstadoLancamento::~TEstadoLancamento() = default;

void TEstadoLancamento::avisar() const {
    // Observers run in registration order. A callback registered twice runs twice.
    for (const auto& observador : observadores_) observador();
}

void TEstadoLancamento::SetOperacao(int operacao) {
    ContextoTributacao.Operacao = operacao;
    avisar();
}

void TEstadoLancamento::Definir_RetornoPorVenda(bool porVenda) {
    ContextoTributacao.RetornoPorVenda = porVenda;
    avisar();
}

void TEstadoLancamento::Definir_Destinatario(const QString& uf, const QString& inscricao) {
    // Unlike the operation and return setters, this setter notifies no observers.
    Definir_UFDestinatario(uf);
    ContextoTributacao.InscricaoDestinatario = inscricao;
}

void TEstadoLancamento::Definir_UFDestinatario(const QString& uf) {
    ufDestinatario_ = uf;
    // The raw text is kept for UFDestinatario, while the taxes get it trimmed and in upper case: "
    // sp " becomes "SP".
    ContextoTributacao.UFDestino = uf.trimmed().toUpper();
}

void TEstadoLancamento::Adicionar_Item(std::unique_ptr<TProdutos_Dig> item, const TMarcasItem& marcas) {
    itens_.Adicionar(std::move(item), marcas);
}

void TEstadoLancamento::Free_CreatePtr() {
    itens_.Limpar();
}

QString TEstadoLancamento::Pergunta_TrocaOperacao() {
    // No question once the item limit is reached or the list is empty. Otherwise the suppression
    // flag is set before the text is returned, and it is not reset here.
    if (LimiteItensAtingido || itens_.Vazia()) return QString();
    SuprimePerguntaNovo = true;
    return QStringLiteral("Há uma digitação iniciada. Tem certeza que deseja iniciar outra?");
}

QString TEstadoLancamento::Pergunta_NovaDigitacao() const {
    if (itens_.Vazia() || SuprimePerguntaNovo || LimiteItensAtingido) return QString();
    return QStringLiteral("Há uma Digitação Iniciada, Tem certeza que deseja iniciar Outra?");
}

void TEstadoLancamento::Nova_Digitacao() {
    NFeReservada = TNFeReservada();
    InfoComplTexto.clear();
    InfoReemissao.clear();
    InfoECFsConvenio.clear();
    VinculosDigitados = TVinculosDigitados();
    LiberouLoteAntigo = false;
}

QString TEstadoLancamento::Pergunta_Fechar(const TModoInvocacao& modo) const {
    if (itens_.Vazia()) return QString();
    // These invocation modes close without asking, even with lines entered.
    if (modo.isModo_SolicTransfTOV408() || modo.isModo_Wyn450_Tov471() ||
        modo.isModo_PrintNFRetornoClienteMRQ600())
        return QString();
    if (modo.isModo_PerdasBalancoTOV535())
        return QStringLiteral(
            "A emissão das notas fiscais para balanço é obrigatória.\rDeseja realmente cancelar a emissão "
            "desta nota?");
    return QStringLiteral("Há uma Digitação iniciada, Tem certeza que deseja sair deste programa?");
}

QString TEstadoLancamento::Ler_VendaRetornada(TReg_CapaVenda& capa) {
    const TContextoTributacaoItem& c = ContextoTributacao;
    // A context with no positive sale number names no sale, and the caller is answered with EOF.
    if (c.NotaVendaOrigem <= 0) return QStringLiteral("<.EOF.>");
    TReg_ChaveVenda chave;
    chave.FG = c.FilialVendaOrigem;
    chave.Operacao = static_cast<TOperacaoVenda>(c.TipoVendaOrigem);
    chave.Nota = c.NotaVendaOrigem;
    chave.Serie = c.SerieVendaOrigem;
    const TReg_CapaVenda* kept = vendaRetornada_.get();
    // The kept header is reused only when branch, operation, number and series all match the
    // context's key.
    if (kept && kept->FG == chave.FG && kept->Operacao == chave.Operacao && kept->Nota == chave.Nota &&
        kept->Serie == chave.Serie) {
        capa = *kept;
        return QString();
    }
    TClass_Venda venda(4);
    const QString st = venda.ConsultarNota(TClass_Venda::Get_ChaveNotaTipo_ByItem(chave));
    // capa receives whatever the read loaded even when it failed, but only a successful read is
    // kept.
    capa = venda.Get_RegistroCapa();
    if (st.isEmpty()) Guardar_VendaRetornada(capa);
    return st;
}

void TEstadoLancamento::Guardar_VendaRetornada(const TReg_CapaVenda& capa) {
    vendaRetornada_ = std::make_unique<TReg_CapaVenda>(capa);
}

void TEstadoLancamento::Esquecer_VendaRetornada() {
    vendaRetornada_.reset();
}

QString TEstadoLancamento::ArquivoIni() {
    return QDir(Host_PastaPrograma()).filePath(QStringLiteral("mrq415.ini"));
}

void TEstadoLancamento::Lembrar_TipoNota() const {
    // Nothing is written while the box is disabled, so the file keeps the last type the user could
    // choose.
    if (!TipoNotaEscolhivel) return;
    TIniFile(ArquivoIni())
        .WriteString(QStringLiteral("TIPO_NOTA"), QStringLiteral("INDEX"),
                     QString::number(ContextoTributacao.TipoNota));
}

int TEstadoLancamento::TipoNota_Inicial(const QList<int>& oferecidos, const QString& tela) {
    if (QFile::exists(ArquivoIni())) {
        const QString texto =
            TIniFile(ArquivoIni())
                .ReadString(QStringLiteral("TIPO_NOTA"), QStringLiteral("INDEX"), QString());
        bool ok = false;
        const int lembrado = texto.trimmed().toInt(&ok);
        // Example: "55" with 55 offered returns 55. A number not offered falls through to the
        // default silently, as does an empty value.
        if (ok && oferecidos.contains(lembrado)) return lembrado;
        // The warning about text that is not a number is shown at most once per state object.
        if (!ok && !texto.isEmpty() && !tipoNotaInvalidoMostrado_) {
            tipoNotaInvalidoMostrado_ = true;
            const Exception e(QStringLiteral("O tipo de nota guardado em mrq415.ini (\"%1\") não é um número "
                                             "inteiro; vale o tipo de nota padrão da filial.")
                                  .arg(texto));
            Mostra_Erro(tela, QString(), QStringLiteral("getIndexBoxTipoNota"), e);
        }
    }
    // The branch default is chosen among the offered types, with the model-1 preference taken from
    // the host parameter being "1".
    return RegrasNota::TipoNota_Padrao(oferecidos,
                                       ParametrosHost::Texto(ParametroHost::NotaModelo1Padrao) == "1");
}

std::vector<TProdutos_Dig*> TEstadoLancamento::Linhas() {
    std::vector<TProdutos_Dig*> linhas;
    linhas.reserve(static_cast<size_t>(QtdeItens()));
    // The pointers refer to the list's own lines and stay valid only while those lines are kept,
    // so Free_CreatePtr releases them.
    for (int i = 0; i < QtdeItens(); ++i) linhas.push_back(&Item(i));
    return linhas;
}

QList<int> TEstadoLancamento::CFOPsItens() const {
    QList<int> cfops;
    for (int i = 0; i < QtdeItens(); ++i) {
        const TProdutos_Dig& item = Item(i);
        // A line with no tax record or no CFOP yet gives 0, which keeps one entry per line.
        cfops << (item.NotaImposto && item.NotaImposto->CFOP ? item.NotaImposto->CFOP->lct_cfop_lcto : 0);
    }
    return cfops;
}
