/*
 * Drives a fiscal printer through a maker's dynamic library named after a number. The library is
 * loaded, and its entry is opened with the port and address as length-prefixed Windows-1252 texts.
 * Each command is a field list sent through QuorFormatTx, with the terminal field added. The
 * returned buffer is decoded and trimmed, then given back to the library's own free entry.
 * Resultado keeps the raw reply in a process-wide string and returns the value of its result
 * field. When the host already holds the library, this object takes it from the process and
 * neither opens nor unloads it.
 */
#include "consumer_fiscal/uClass_IMP.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <cstring>
#include <memory>

#include "fiscal/UtilNFe.h"
#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/RegistrosNota.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The maker's entries. Texts cross as Windows-1252; port and address as length-prefixed texts.
using LoadFabricante = unsigned char (*)(const unsigned char* porta, const unsigned char* endereco,
                                         std::int32_t tipo);
using UnLoadFabricante = void (*)();
using FormatTxIMP = char* (*)(const char* comando);
using DllStrFree = void (*)(char* resposta);

// Resultado looks up this field in the split reply.
const QString kResultado = QStringLiteral("QuorIMPResultado_Str");

// A single function-local string shared by every instance. Each Resultado call overwrites it, and
// UltimaRespostaIMP exposes it.
QString& ultimaResposta() {
    static QString resposta;
    return resposta;
}

// One length byte and up to 255 characters, as the maker's driver takes its texts.
std::unique_ptr<unsigned char[]> textoCurto(const QString& texto) {
    const QByteArray bytes = Win1252::encode(texto).left(255);
    auto buffer = std::make_unique<unsigned char[]>(256);
    buffer[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(buffer.get() + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
    return buffer;
}

QString horaTraceIMP() {
    return DateUtil::textoHora(QTime::currentTime());
}

// Extract commands take -1 for true, while DANFE commands take 1.
QString booleanoExtrato(bool v) {
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

QString booleanoDanfe(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

const QString TClass_IMP::kTerminal = QStringLiteral("MRQ415");

const QString& UltimaRespostaIMP() {
    return ultimaResposta();
}

TClass_IMP::TClass_IMP(int numeroDll, bool trace, int tipoComunicacao, const QString& endereco,
                       const QString& porta)
    : numeroDll_(numeroDll),
      porta_(porta.left(255)),
      endereco_(endereco.left(255)),
      tipoComunicacao_(tipoComunicacao),
      trace_(trace) {
    // The trace file is named after the time of construction, so an object built at 14:05:09
    // writes exportacao/debugIMP14_05_09.txt under the program folder.
    arquivoTrace_ =
        QDir(Host_PastaPrograma())
            .filePath(QStringLiteral("exportacao/debugIMP") +
                      QTime::currentTime().toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".txt"));
}

TClass_IMP::~TClass_IMP() {
    // A library owned by the host, or none at all, is left untouched.
    if (BibliotecaDoHost() || !biblioteca_.Carregada()) return;
    // The library stays in the process: what the maker's driver started may outlive this object.
    biblioteca_.Reter();
    const auto descarregar = biblioteca_.Entrada<UnLoadFabricante>("QuorUnLoadDLLFabricante");
    if (!descarregar) {
        AddLogFile(
            QStringLiteral("Erro em TCLASS_IMP.Free carregando funcao QuorUnLoadDLLFabricante ou nao existe"),
            QStringLiteral("TClass_IMP"), QStringLiteral("Free"));
        return;
    }
    descarregar();
}

QString TClass_IMP::Alinha_Str(const QString& texto, int largura, bool padDireita) {
    return ::Alinha_Str(texto, largura, padDireita);
}

QString TClass_IMP::NomeDll(int numeroDll) {
    // The number is aligned to width 3 by Alinha_Str between the fixed prefix and the extension.
    return QStringLiteral("QuorIMP") + Alinha_Str(QString::number(numeroDll), 3, false) +
           QStringLiteral(".dll");
}

bool TClass_IMP::BibliotecaDoHost() {
    // Both conditions must hold. A handle text that does not parse as a number gives 0, so the
    // host's library is not used.
    return ParametrosHost::Ligado(ParametroHost::BibliotecaImpressoraDoHost) &&
           ParametrosHost::Texto(ParametroHost::HandleBibliotecaImpressora).trimmed().toLongLong() > 0;
}

bool TClass_IMP::LoadDLL(bool forcar) {
    // Once loaded, later calls return at once unless forcar asks for a reload.
    if (carregada_ && !forcar) return true;
    caminhoDll_ = TBibliotecaDinamica::Arquivo(NomeDll(numeroDll_));
    if (BibliotecaDoHost()) {
        // The host's handle is a number of its own process; here the same library is found among
        // those the process already holds, and a library the host does not hold is not taken.
        carregada_ = biblioteca_.TomarCarregada(caminhoDll_);
        return carregada_;
    }
    // A missing file only raises a warning. carregada_ is still set, so later calls skip the load,
    // and the return value tells whether the library is held.
    if (QFileInfo::exists(caminhoDll_)) {
        if (!biblioteca_.CarregarArquivo(caminhoDll_))
            throw Exception(QStringLiteral("Erro em TCLASS_IMP.Create Procurando dll ") + caminhoDll_);
        const auto abrir = biblioteca_.Entrada<LoadFabricante>("QuorLoadDLLFabricante");
        if (!abrir)
            throw Exception(QStringLiteral(
                "Erro em TCLASS_IMP.Create carregando funcao QuorLoadDLLFabricante ou nao existe"));
        const auto porta = textoCurto(porta_);
        const auto endereco = textoCurto(endereco_);
        // The length-prefixed buffers must outlive this call, which is why they are held in named
        // locals.
        if (abrir(porta.get(), endereco.get(), tipoComunicacao_) == 0)
            throw Exception(QStringLiteral("Erro em TClass_IMP.Create Carregando DLL do Fabricante"));
    } else {
        Mostra_Aviso(QStringLiteral("Capa de funções responsável pela comunicação da IMP não localizado ") +
                     caminhoDll_);
    }
    carregada_ = true;
    return biblioteca_.Carregada();
}

void TClass_IMP::QuorFormatTx(const QString& comando, QString& resposta) {
    // resposta is cleared before any check, so a throw leaves it empty.
    resposta.clear();
    if (!carregada_)
        throw Exception(QStringLiteral("O Método TCLASS_IMP.isDLLLoaded Falhou ou não executado"));
    QString texto = comando;
    Add_CampoComando(texto, QStringLiteral("QuorUsuario_ChatTerminal"), kTerminal, false);
    if (trace_) linhasTrace_ << QStringLiteral("Envio ") + horaTraceIMP() + QLatin1Char(' ') + texto;
    // The command crosses as Windows-1252 bytes, and the reply is decoded the same way.
    const QByteArray buffer = Win1252::encode(texto);
    const auto formatTx = biblioteca_.Entrada<FormatTxIMP>("QuorFormatTx");
    if (!formatTx)
        throw Exception(
            QStringLiteral("Erro em TCLASS_IMP.QuorFormatTx carregando funcao QuorFormatTx ou nao existe"));
    char* retorno = formatTx(buffer.constData());
    // A null return gives an empty reply, and nothing is then freed.
    resposta = retorno ? Trim_Controle(Win1252::decode(QByteArray(retorno))) : QString();
    if (trace_) {
        linhasTrace_ << QStringLiteral("Resp  ") + horaTraceIMP() + QLatin1Char(' ') + resposta;
        QDir().mkpath(QFileInfo(arquivoTrace_).absolutePath());
        // The whole accumulated trace is rewritten to the file after every reply, and its folder
        // is created when missing.
        Grava_Arquivo_Texto(arquivoTrace_, linhasTrace_);
    }
    QString liberado;
    if (retorno) QuorLiberar_PChar(retorno, liberado);
}

void TClass_IMP::QuorLiberar_PChar(char* retorno, QString& texto) {
    texto.clear();
    // The reply buffer belongs to the library, so it goes back through the library's own free
    // entry. The call throws when that entry is absent.
    const auto liberar = biblioteca_.Entrada<DllStrFree>("QuorDllStrFree");
    if (!liberar)
        throw Exception(QStringLiteral(
            "Erro em TCLASS_IMP.QuorLiberar_PChar carregando funcao QuorLiberar_PChar ou nao existe"));
    liberar(retorno);
}

QString TClass_IMP::Resultado(const QString& comando) {
    // The raw reply is stored in the shared string before it is split, so a caller can inspect the
    // full reply afterwards.
    QuorFormatTx(comando, ultimaResposta());
    QStringList lista;
    Split_RetornoComando(ultimaResposta(), lista);
    return Get_ValorComando(kResultado, lista).left(255);
}

void TClass_IMP::ImprimirDANFE(QString& resultado, const TReg_ChaveNotaTipo& chave, bool somenteVinculados,
                               bool somenteDesdobra, Currency valorTotal) {
    // comando_ is the object's own buffer. Only this first field passes true to Add_CampoComando,
    // and the remaining fields pass false.
    Add_CampoComando(comando_, QStringLiteral("QuorComando"), QStringLiteral("QuorImprimirDANFE"), true);
    Add_CampoComando(comando_, QStringLiteral("CQuorNFCELCT_Filial"), QString::number(chave.FG), false);
    Add_CampoComando(comando_, QStringLiteral("CQuorNFCELCT_Nota"), QString::number(chave.Nota), false);
    Add_CampoComando(comando_, QStringLiteral("CQuorNFCELCT_Tipo"), QString::number(chave.Tipo), false);
    Add_CampoComando(comando_, QStringLiteral("CQuorNFCELCT_Serie"), chave.Serie, false);
    Add_CampoComando(comando_, QStringLiteral("QuorSoh_Vinculados"), booleanoDanfe(somenteVinculados), false);
    Add_CampoComando(comando_, QStringLiteral("QuorSoh_Desdobra"), booleanoDanfe(somenteDesdobra), false);
    Add_CampoComando(comando_, QStringLiteral("QuorSoh_ValorTotal"), Texto_DecimalCurto(valorTotal), false);
    resultado = Resultado(comando_);
}

void TClass_IMP::ImprimirExtrato(QString& resultado, const TReg_ChaveNotaTipo& chave,
                                 std::uint8_t tipoExtrato, bool homologacao, bool reimpressao) {
    // This follows the same pattern as ImprimirDANFE, but uses the CQuorSATLCT_ fields and the
    // -1/0 booleans.
    Add_CampoComando(comando_, QStringLiteral("QuorComando"), QStringLiteral("CQuorImprimirEXTRATO"), true);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_Filial"), QString::number(chave.FG), false);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_Nota"), QString::number(chave.Nota), false);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_Tipo"), QString::number(chave.Tipo), false);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_Serie"), chave.Serie, false);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_TipoExtrato"), QString::number(tipoExtrato),
                     false);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_Homologacao"), booleanoExtrato(homologacao),
                     false);
    Add_CampoComando(comando_, QStringLiteral("CQuorSATLCT_bReimpressao"), booleanoExtrato(reimpressao),
                     false);
    resultado = Resultado(comando_);
}
