// Entry notes: the type change of an entry note of the destination branch of a transfer. The type
// code is part of every key, so the note is read, deleted and written again under the new code,
// with its items, taxes, fraction kinds, tax entries, information rows and lot movements, and the
// links between the entry note and the transfer note. It runs inside the caller's transaction and
// never commits: any failure leaves a status that is not empty, so that the caller rolls back the
// whole change instead of keeping a half-written note.
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"

namespace {

using C = TOperacaoCompra;

const QString kClasse = QStringLiteral("TClass_Compra");
const QString kMetodo = QStringLiteral("Atualiza_TiposNFe");

void registra(const QString& texto) {
    AddLogFile(QStringLiteral("Atualiza_TiposNFe - ") + texto, kClasse, kMetodo);
}

bool compativel(C tipo) {
    return tipo == C::CompraPorTransf || tipo == C::PreCompraPorTransf || tipo == C::PreCompraPorTransfNFe;
}

QString nomeCompra(C tipo) {
    return QString::number(TClass_Compra::Get_NumTipo(tipo)) + QLatin1Char('-') +
           TClass_Compra::Get_NomeTipo(tipo);
}

void executa(int canal, const QString& sql) {
    Envia_SQL(sql);
    Instr_SQL(canal, 1, SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// The foreign-key switch, on this connection and queued for the replicas.
void chaveEstrangeira(int canal, bool ligada) {
    const QString sql = QStringLiteral("set foreign_key_checks=%1").arg(ligada ? 1 : 0);
    executa(canal, sql);
    Envia_SQL(QStringLiteral("insert into replic.querygerada values (0, :fg, :query, now(), 1, 'N')"));
    Instr_SQL(canal, 1, SQL_TEXTO, ParametrosHost::Texto(ParametroHost::FilialFisica));
    Instr_SQL(canal, 0, SQL_TEXTO, sql);
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// Every entry the old item carried, under the new key. The Simples credit is left to the tax
// posting, which writes it from the tax record.
std::unique_ptr<TNI_NotaImposto_Item> comNovaChave(const TNI_NotaImposto_Item& antigo,
                                                   const TNI_ChaveItem& chave) {
    std::unique_ptr<TNI_NotaImposto_Item> novo = antigo.Clone();
    novo->CreditoICMSSN.reset();
    novo->ParaCadaSlot([&chave](auto& slot) {
        if (!slot) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(slot->Chave)>, TNI_ChaveItemAjuste>)
            slot->Chave.SetChaveItemToAjuste(&chave, slot->Chave.Get_Operador());
        else
            slot->Chave = chave;
    });
    return novo;
}

}  // namespace

void TClass_Compra::Atualiza_TiposNFe(TReg_ChaveCompra chave, const TReg_ChaveTransf& chaveTransf,
                                      TOperacaoCompra antigo, TOperacaoCompra novo, QString& status) {
    status = Status::kErroDefault;
    const int aux = Get_TabelaAux();
    bool chaveDesligada = false;
    try {
        registra(QStringLiteral("Inicio"));
        registra(QStringLiteral("Tipo transf=%1-%2 compra=%3")
                     .arg(TClass_Transferencia::Get_NumTipo(chaveTransf.Tipo))
                     .arg(TClass_Transferencia::Get_NomeTipo(chaveTransf.Tipo), nomeCompra(chave.Tipo)));
        registra(QStringLiteral("Tipo anterior=%1 novo=%2").arg(nomeCompra(antigo), nomeCompra(novo)));
        if (!compativel(antigo) || !compativel(novo)) {
            registra(QStringLiteral("Tipo incompatível"));
            status = QStringLiteral(
                "A solicitação de atualização de tipo de nota não foi possível pois os tipos são "
                "incompativeis.");
            return;
        }
        registra(QStringLiteral("foreign_key_checks=0"));
        chaveDesligada = true;
        chaveEstrangeira(aux, false);
        chave.Tipo = antigo;
        Reescreve_TipoNFe(chave, chaveTransf, novo, status);
    } catch (const std::exception& e) {
        const QString msg = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                               : QString::fromUtf8(e.what());
        registra(QStringLiteral("Exception: ") + msg);
        Mostra_Erro(QStringLiteral("Class_Compra"), msg, kMetodo, e);
        // Whatever was done so far must not pass for a finished change.
        status = QStringLiteral("Atualiza_TiposNFe: ") + msg;
    }
    registra(QStringLiteral("Finally.1: ") + status);
    if (chaveDesligada) {
        try {
            chaveEstrangeira(aux, true);
        } catch (const std::exception& e) {
            registra(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
            if (status.isEmpty())
                status = QStringLiteral("Atualiza_TiposNFe: ") + QString::fromUtf8(e.what());
        }
    }
    registra(QStringLiteral("Finally.2"));
}

void TClass_Compra::Reescreve_TipoNFe(TReg_ChaveCompra chave, const TReg_ChaveTransf& chaveTransf,
                                      TOperacaoCompra novo, QString& status) {
    const int aux = Get_TabelaAux();
    const C antigo = chave.Tipo;
    const int tipoAntigo = Get_NumTipo(antigo);
    const int tipoNovo = Get_NumTipo(novo);
    const QString serie = Formata_Serie(antigo, chave.Serie);
    chave.Serie = serie;
    TClass_Compra leitura(aux);
    TClass_Transferencia transferencia(aux);
    TNotaImpostoCTRL impostos(static_cast<std::uint8_t>(aux));
    auto marca = [aux] { chaveEstrangeira(aux, false); };

    // The note is read before anything changes: its older information rows still hold what the
    // header lacks.
    registra(QStringLiteral("Compra.Consultar"));
    leitura.Consultar(chave, true, false, status);
    if (!status.isEmpty()) registra(QStringLiteral("Compra.Consultar: ") + status);
    if (status == Status::kEof)
        status = QStringLiteral("Falha ao consultar a nota: %1 Tipo: %2").arg(chave.Nota).arg(tipoAntigo);
    if (!status.isEmpty()) return;
    TReg_ESTLCT1c capa = leitura.Get_RegistroCapa();
    registra(QStringLiteral("Compra.Carregar_Lista_ItensNF"));
    leitura.Carregar_Lista_ItensNF(chave, false, false, QString(), false, status);
    if (!status.isEmpty()) return;
    registra(QStringLiteral("Compra.Carregar_Lista_InfoTributosNF"));
    leitura.Carregar_Lista_InfoTributoNF(chave, false, status);
    if (!status.isEmpty()) return;

    registra(QStringLiteral("Transferencia.Excluir_Info_TRNINF_ByNota"));
    transferencia.Excluir_Info_TRNINF_ByNota(chaveTransf, status);
    if (!status.isEmpty()) return;
    marca();

    registra(QStringLiteral("Compra.Excluir_Info_TRNINF_ByNota - data recebimento"));
    QString recebimento;
    Consultar_Info_CPRINF1({chave.FG, antigo, chave.Nota, chave.Fornecedor, serie, 10, QString()},
                           recebimento, status);
    if (status != Status::kEof && !status.isEmpty()) return;
    Excluir_Info_CPRINF_ByNota(chave, 0, status, true);
    if (!status.isEmpty()) return;
    marca();

    TReg_ChaveCompra chaveNova = chave;
    chaveNova.Tipo = novo;
    const QString ligacao = Get_ChaveNota(chaveNova, false);
    registra(QStringLiteral("Transferencia.Lancar_Info_TRNINF1 - str_info: ") + ligacao);
    transferencia.Lancar_Info_TRNINF1(
        {chaveTransf.FG, chaveTransf.Tipo, chaveTransf.Nota, 0, chaveTransf.Serie, ligacao}, status);
    if (!status.isEmpty()) return;
    marca();

    const QString chaveTransfTexto = TClass_Transferencia::Get_ChaveNota(chaveTransf);
    registra(QStringLiteral("Compra.Lancar_Info_CPRINF1 - str_info: ") + chaveTransfTexto);
    Lancar_Info_CPRINF1({chave.FG, novo, chave.Nota, chave.Fornecedor, serie, 0, chaveTransfTexto}, status);
    if (status.isEmpty() && !recebimento.isEmpty())
        Lancar_Info_CPRINF1({chave.FG, novo, chave.Nota, chave.Fornecedor, serie, 10, recebimento}, status);
    if (!status.isEmpty()) return;
    marca();

    registra(QStringLiteral("Apaga estlct#c"));
    for (const char* tabela : {"estlct6c", "estlct4c", "estlct3c", "estlct2c", "estlct1c", "estfracaolct"}) {
        Envia_SQL(QStringLiteral(
                      "delete from %1 where lct_fg = :fg and lct_tipo in (%2, %3) and lct_nota = :nota and "
                      "lct_serie = :serie and lct_cod_forn = :forn")
                      .arg(QLatin1String(tabela))
                      .arg(tipoAntigo)
                      .arg(tipoNovo));
        Instr_SQL(aux, 1, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.Nota));
        Instr_SQL(aux, 0, SQL_TEXTO, serie);
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.Fornecedor));
        Exec_SQL(aux, EXEC_EXECUTAR);
    }
    // The item information rows follow the note (its kind-3 rows are written again with the taxes).
    for (const char* tabela : {"cprinf2", "cprinf2aux"}) {
        Envia_SQL(
            QStringLiteral("update %1 set cpr_tipo = :novo where cpr_fg = :fg and cpr_tipo = :antigo and "
                           "cpr_nota = :nota and cpr_serie = :serie and cpr_cod_forn = :forn")
                .arg(QLatin1String(tabela)));
        Instr_SQL(aux, 1, SQL_INTEIRO, QString::number(tipoNovo));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(tipoAntigo));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.Nota));
        Instr_SQL(aux, 0, SQL_TEXTO, serie);
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.Fornecedor));
        Exec_SQL(aux, EXEC_EXECUTAR);
    }
    marca();

    // Read back, the header holds the sums its posting makes: take them apart again so that the
    // rewrite stores the same values.
    registra(QStringLiteral("Compra.Lancar_CapaNota_Fiscal"));
    capa.Tipo = novo;
    capa.ValorICMS -= capa.FCPTotal;
    capa.ValorICMSRetido -= capa.FCPSTTotal;
    Lancar_CapaNota_Fiscal(capa, false, status, false);
    if (!status.isEmpty()) return;
    marca();

    registra(QStringLiteral("NotaImpostoCTRL.Inicio"));
    registra(QStringLiteral("Compra itens.count=%1").arg(leitura.Get_QtdeItensNF()));
    TNI_ChaveItem chaveVelha;
    chaveVelha.lct_fg = static_cast<std::int16_t>(chave.FG);
    chaveVelha.lct_base_oper = 1;
    chaveVelha.lct_tipo = static_cast<std::int16_t>(tipoAntigo);
    chaveVelha.lct_nota = chave.Nota;
    chaveVelha.lct_serie = serie;
    chaveVelha.lct_codigo_participante = chave.Fornecedor;
    TNI_ChaveItem chaveItemNova = chaveVelha;
    chaveItemNova.lct_tipo = static_cast<std::int16_t>(tipoNovo);
    for (int i = 0; i < leitura.Get_QtdeItensNF(); ++i) {
        TReg_ESTLCT2c item;
        leitura.Get_Lista_Itens_Nota(i, item, status);
        chaveVelha.lct_seq = chaveItemNova.lct_seq = item.Sequencia;
        const std::shared_ptr<TNI_NotaImposto_Item> velho = impostos.get_NotaImpostoItem(chaveVelha);
        Lancar_ItensNota_Fiscal(capa, item, status);
        if (!status.isEmpty()) return;
        std::unique_ptr<TNI_NotaImposto_Item> novoItem = comNovaChave(*velho, chaveItemNova);
        impostos.Delete_NotaImpostoItem(chaveVelha);
        impostos.Delete_NotaImpostoItem(chaveItemNova);
        impostos.InsertUpdate_NotaImpostoItem(*novoItem);
    }
    registra(QStringLiteral("NotaImpostoCTRL.Fim"));
    marca();

    registra(QStringLiteral("Compra tributo.count=%1").arg(leitura.Get_QtdeInfoTributo()));
    for (int i = 0; i < leitura.Get_QtdeInfoTributo(); ++i) {
        TReg_ESTLCT3c tributo;
        leitura.Get_InfoTributo(i, tributo, status);
        // The Simples credit and the item information keyed by the tax record move with the note.
        tributo.Tipo = novo;
        tributo.Serie = serie;
        Lancar_InfoTributoNota_Fiscal(capa, tributo, status);
        if (!status.isEmpty()) return;
    }
    marca();

    registra(QStringLiteral("update lotmov"));
    Envia_SQL(QStringLiteral(
        "update lotmov set mov_tipo = :tipo where mov_fg = :fg and mov_base_oper = :oper and "
        "mov_nota = :nota and mov_tipo = :tipo2 and mov_cod_forn = :forn and mov_serie = :serie"));
    Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(tipoNovo));
    Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(chave.FG));
    Instr_SQL(Canal(), 0, SQL_INTEIRO, QStringLiteral("1"));
    Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(chave.Nota));
    Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(tipoAntigo));
    Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(chave.Fornecedor));
    Instr_SQL(Canal(), 0, SQL_TEXTO, serie);
    Exec_SQL(Canal(), EXEC_EXECUTAR);
    registra(QStringLiteral("Fim"));
    status.clear();
}
