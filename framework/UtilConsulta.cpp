/*
 * Opens a lookup dialog held in a separately loaded library and keeps its result.
 * Criar_Consulta_Geral wraps Carrega_Consulta_Padrao. That function picks the library file by
 * variant, looks up its creation entry, packs the caller's records and Windows-1252 texts into one
 * TReg_ConsultaPadrao, and copies back what the entry fills. The outcome is also stored in a
 * process-wide record that Ultima_ConsultaPadrao exposes, and the three text accessors decode
 * fields of any result from Windows-1252.
 */
#include "framework/UtilConsulta.h"

#include <QFile>

#include "framework/BibliotecaDinamica.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Function-local static, built on first use; Criar_Consulta_Geral overwrites it and
// Ultima_ConsultaPadrao reads it.
TReg_RetornoConsultaPadrao& ultima() {
    static TReg_RetornoConsultaPadrao r;
    return r;
}

}  // namespace

void Init_RetornoConsultaPadrao(TReg_EntradaConsultaPadrao& entrada) {
    // Value-initializes the whole record, so every field the caller set earlier is reset.
    entrada = TReg_EntradaConsultaPadrao{};
}

const TReg_RetornoConsultaPadrao& Ultima_ConsultaPadrao() {
    return ultima();
}

QString CodigoConsulta(const TReg_RetornoConsultaPadrao& retorno) {
    return Win1252::decode(retorno.codigo.bytes());
}
QString DescricaoConsulta(const TReg_RetornoConsultaPadrao& retorno) {
    return Win1252::decode(retorno.descricao.bytes());
}
QString TerceiroConsulta(const TReg_RetornoConsultaPadrao& retorno) {
    return Win1252::decode(retorno.terceiro.bytes());
}

void Carrega_Consulta_Padrao(quint8 tipo, const TReg_EntradaConsultaPadrao& entrada,
                             const TReg_ParametrosModulo& parametros, const QString& extra,
                             const QString& extraLongo, int variante, TReg_RetornoConsultaPadrao& retorno) {
    // The entry name follows the file name: variante 1 gives file "consulta_padraoqd" and entry
    // "criar_consulta_padraoqd"; any other value gives the plain names.
    const QString nome =
        variante == 1 ? QStringLiteral("consulta_padraoqd") : QStringLiteral("consulta_padrao");
    const QString caminho = TBibliotecaDinamica::Arquivo(nome);
    if (!QFile::exists(caminho)) {
        Mensagem(0, QStringLiteral("Vinculo Dinâmico ") + caminho + QStringLiteral(" nao Localizado"), 0, 0);
        return;
    }
    TBibliotecaDinamica biblioteca;
    biblioteca.CarregarArquivo(caminho);
    const auto criar = biblioteca.Entrada<TCriarConsultaPadrao>(
        (QStringLiteral("criar_") + nome.toLower()).toLatin1().constData());
    if (!criar) {
        Mensagem(0, QStringLiteral("DLL: ") + caminho + QStringLiteral(" não encontrada ou faltando função"),
                 0, 0);
        return;
    }
    TReg_ConsultaPadrao consulta;
    consulta.tipo = tipo;
    consulta.entrada = entrada;
    consulta.parametros = parametros;
    consulta.extra.set(Win1252::encode(extra));
    // Kept in a named local because consulta.extraLongo only points into its bytes, so this buffer
    // has to live until the entry returns.
    const QByteArray longo = Win1252::encode(extraLongo);
    consulta.extraLongo = longo.constData();
    // A separate local receives the entry's output; on either early return above, retorno is left
    // untouched.
    TReg_RetornoConsultaPadrao resultado;
    criar(&resultado, consulta);
    retorno = resultado;
}

void Criar_Consulta_Geral(quint8 tipo, const TReg_EntradaConsultaPadrao& entrada,
                          const TReg_ParametrosModulo& parametros, const QString& extra,
                          const QString& extraLongo, int variante, TReg_RetornoConsultaPadrao& retorno) {
    try {
        Bloqueia_Entrada(false);
        TReg_RetornoConsultaPadrao resultado;
        Carrega_Consulta_Padrao(tipo, entrada, parametros, extra, extraLongo, variante, resultado);
        // Carrega_Consulta_Padrao leaves resultado default-built when the library or its entry is
        // missing, so such a failure also clears the stored last result.
        ultima() = resultado;
        retorno = ultima();
    } catch (const Exception& e) {
        Mostra_Erro(QStringLiteral("UtilConsulta"), e.Message(), QStringLiteral("Criar_Consulta_Geral"), &e);
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("UtilConsulta"), QString::fromUtf8(e.what()),
                    QStringLiteral("Criar_Consulta_Geral"), e);
    }
}
