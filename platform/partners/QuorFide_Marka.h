#pragma once
// The records of the loyalty programme's library (QuorFide_Marka) and of the payroll-credit
// library (QuorConsignet), and their entries. The libraries read and write the records in place,
// so the layouts are fixed: texts are length-prefixed Windows-1252, integers 32-bit.

#include <cstddef>
#include <cstdint>

#include "platform/host/HostRecords.h"

#pragma pack(push, 1)

// The proxy of the logged branch; all empty and 0 without a proxy host.
struct TReg_ProxyParceiro {
    ShortString Host;
    int32_t Porta = 0;
    ShortString Usuario;
    ShortString Senha;
};
static_assert(sizeof(TReg_ProxyParceiro) == 772);
static_assert(offsetof(TReg_ProxyParceiro, Usuario) == 260);

// The loyalty service's settings; each flag is 1 when its key reads "1".
struct TReg_ConfigMarka {
    ShortString WebService;
    uint8_t FidelizarNaVenda = 0;
    uint8_t ExibirSaldo = 0;
    uint8_t SolicitarColaborador = 0;
    uint8_t TransmitirTodasVendas = 0;
    uint8_t EnviarVendasOffline = 0;
};
static_assert(sizeof(TReg_ConfigMarka) == 261);

// User, password, store, terminal, database id and one unused text.
struct TReg_LoginInfo {
    ShortString Textos[6];
};
static_assert(sizeof(TReg_LoginInfo) == 1536);

// The header of an operation: text 0 the operation name, text 1 the sale's loyalty id.
struct TReg_NovaCapa {
    ShortString Textos[21];
};
static_assert(sizeof(TReg_NovaCapa) == 5376);

// One item: 0 id + product, 1 description, 2 product code, 11 quantity, 12 value, 13 redeemed.
struct TReg_AddItem {
    ShortString Textos[19];
};
static_assert(sizeof(TReg_AddItem) == 4864);

// The answer of a reversal: text 16 is "OK" or the failure.
struct TReg_EstornaVenda {
    ShortString Textos[17];
};
static_assert(sizeof(TReg_EstornaVenda) == 4352);

// A payroll-credit request: 0 user, 1 password digest, 9 the agreement's integration code; the
// sale's Consignet text after the integer.
struct TReg_RequisicaoConsignet {
    ShortString Textos[10];
    int32_t Inteiro = 0;
    ShortString InfoVenda;
};
static_assert(sizeof(TReg_RequisicaoConsignet) == 2820);
static_assert(offsetof(TReg_RequisicaoConsignet, InfoVenda) == 2564);

// A payroll-credit reply: text 0 the result code ("0" success), text 1 the failure's message.
struct TReg_RetornoConsignet {
    ShortString Textos[5];
};
static_assert(sizeof(TReg_RetornoConsignet) == 1280);

#pragma pack(pop)

using TQuorFideCreateObj = uint8_t (*)(TReg_ProxyParceiro proxy, uint8_t chamador, TReg_ConfigMarka* config,
                                       uint8_t debug);
using TMarkaNovaCapa = void (*)(ShortString* resposta, TReg_NovaCapa capa);
using TMarkaAddItem = void (*)(ShortString* resposta, TReg_AddItem item);
using TMarkaEstornaVenda = void (*)(TReg_EstornaVenda* resposta, TReg_LoginInfo login);
using TQuorFideFreeObj = void (*)();

using TQuorConsignetCreateObj = uint8_t (*)(TReg_ProxyParceiro proxy);
using TConsignetExecutarOperacao = void (*)(TReg_RetornoConsignet* resposta, uint8_t operacao,
                                            TReg_RequisicaoConsignet requisicao);
using TQuorConsignetFreeObj = void (*)();
