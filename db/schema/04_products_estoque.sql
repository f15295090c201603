-- Register of the controlled drugs: one row per movement, the quarterly balance and the
-- cancelled prescriptions.
create table estpsi (
  psi_fg int not null,
  psi_dt_emissao date not null,
  psi_codigo int not null,
  psi_sequencia int not null,
  psi_sub_seq int not null default 0,
  psi_key int not null default 0,
  psi_empresa bigint not null default 0,
  psi_cod_cliente bigint not null default 0,
  psi_razao varchar(40) not null default '',
  psi_razao_compr varchar(40) not null default '',
  psi_endereco varchar(100) not null default '',
  psi_fone varchar(30) not null default '',
  psi_cnpj varchar(20) not null default '',
  psi_cnpj_compr varchar(20) not null default '',
  psi_orgao_emi varchar(30) not null default '',
  psi_nome_medico varchar(60) not null default '',
  psi_crm_medico varchar(20) not null default '',
  psi_conselho tinyint not null default 0,
  psi_uso_medicamento tinyint not null default 0,
  psi_nota int not null default 0,
  psi_qtde int not null default 0,
  psi_sinal tinyint not null default 4,
  psi_vend int not null default 0,
  psi_receita varchar(30) not null default '',
  psi_prescrita int not null default 0,
  psi_base_oper tinyint not null default 0,
  psi_tipo_nota int not null default 0,
  psi_serie_nota varchar(5) not null default '--',
  psi_expedidor_orgao varchar(13) not null default '',
  psi_expedidor_orgao_compr varchar(13) not null default '',
  psi_expedidor_uf char(2) not null default '',
  psi_expedidor_uf_compr char(2) not null default '',
  psi_lote varchar(20) not null default '',
  psi_dt_venc_lote date null,
  psi_dt_receita date null,
  psi_situacao tinyint not null default 0,
  psi_motivo_perda tinyint not null default 2,
  psi_farmaceutico int not null default 0,
  psi_resp_liberacao int not null default 0,
  psi_dt_liberacao date null,
  psi_dt_lcto date null,
  psi_cidade int not null default 0,
  psi_bairro int not null default 0,
  psi_numero varchar(10) not null default '',
  psi_inscricao varchar(20) not null default '',
  psi_observacao text null,
  psi_nascto_paciente date null,
  psi_sexo_paciente tinyint not null default 1,
  psi_reg_ms varchar(13) not null default '',
  psi_uso_prolongado char(1) not null default '0',
  psi_dt_recebimento date null,
  psi_dt_movimentacao date null,
  psi_inconsistencia char(1) not null default '0',
  psi_cid varchar(10) not null default '',
  psi_seq_item_nota int not null default 0,
  primary key (psi_fg, psi_dt_emissao, psi_codigo, psi_sequencia, psi_sub_seq, psi_key)
) engine=InnoDB default charset=latin1;

create table psisld (
  sld_fg int not null,
  sld_codigo int not null,
  sld_sequencia int not null default 0,
  sld_trimestre tinyint not null,
  sld_ano smallint not null,
  sld_anterior int not null default 0,
  sld_entrada int not null default 0,
  sld_saida int not null default 0,
  sld_perdas int not null default 0,
  sld_transf int not null default 0,
  primary key (sld_fg, sld_codigo, sld_sequencia, sld_trimestre, sld_ano)
) engine=InnoDB default charset=latin1;

create table psirec (
  rec_chave_venda varchar(60) not null,
  rec_receita varchar(30) not null default '',
  rec_situacao tinyint not null default 0,
  primary key (rec_chave_venda, rec_receita)
) engine=InnoDB default charset=latin1;

-- Scratch rows of a stock count handed to the losses note, and the link of a count to its note.
create table parbal (
  par_colaborador varchar(10) not null,
  par_sequencia int not null,
  par_indice_nota int not null default 0,
  par_programa tinyint not null default 0,
  par_objeto tinyint not null default 0,
  par_cod_barra varchar(14) not null default '',
  par_nome_lote varchar(20) not null default '',
  par_quantidade int not null default 0,
  par_chave_estraz varchar(35) not null default '',
  par_fabricacao_lote date null,
  par_vcto_lote date null,
  par_reg_ms_lote varchar(13) not null default '',
  key (par_colaborador, par_sequencia, par_indice_nota, par_programa, par_objeto)
) engine=InnoDB default charset=latin1;

create table ligbal (
  lig_bal_fg int not null,
  lig_bal_colaborador varchar(10) not null,
  lig_bal_sequencia int not null,
  lig_lct_fg int not null,
  lig_lct_tipo int not null,
  lig_lct_nota int not null,
  lig_lct_cod_forn int not null,
  lig_lct_serie varchar(5) not null,
  primary key (lig_bal_fg, lig_bal_colaborador, lig_bal_sequencia, lig_lct_fg, lig_lct_tipo, lig_lct_nota,
               lig_lct_cod_forn, lig_lct_serie)
) engine=InnoDB default charset=latin1;

-- Product types: the commercial rules of the type and the switches each branch may set apart.
alter table esttdp
  add column tdp_altera_preco_venda char(1) not null default '0',
  add column tdp_margem_lucropos decimal(15,4) not null default 0,
  add column tdp_margem_lucroneg decimal(15,4) not null default 0,
  add column tdp_margem_lucroneu decimal(15,4) not null default 0,
  add column tdp_margem_lucroout decimal(15,4) not null default 0,
  add column tdp_perc_comissao decimal(15,4) not null default 0,
  add column tdp_liberar_descto_balcao char(1) not null default '0',
  add column tdp_emitir_etiquetas char(1) not null default '0',
  add column tdp_prom_cheque_pre char(1) not null default '0',
  add column tdp_sistema_fidelidade char(1) not null default '0',
  add column tdp_prom_tele char(1) not null default '0',
  add column tdp_perc_comissaonv2 decimal(15,4) not null default 0,
  add column tdp_perc_comissaonv3 decimal(15,4) not null default 0,
  add column tdp_perc_comissaonv4 decimal(15,4) not null default 0,
  add column tdp_altera_descr char(1) not null default '0',
  add column tdp_altera_preco_baixo char(1) not null default '0',
  add column tdp_associadas varchar(255) not null default '',
  add column tdp_forn_upd_precos varchar(255) not null default '',
  add column tdp_bloq_todos_descto char(1) not null default '0',
  add column tdp_nao_upd_precos_forns_sem_pe char(1) not null default '0',
  add column tdp_casas_decimais char(1) not null default '0',
  add column tdp_exigir_receituario char(1) not null default '0',
  add column tdp_tipo_receita tinyint not null default 0,
  add column tdp_validade_receita int not null default 0,
  add column tdp_perc_comissao_promtabl decimal(15,4) not null default 0,
  add column tdp_perc_comissaonv2_promtabl decimal(15,4) not null default 0,
  add column tdp_perc_comissaonv3_promtabl decimal(15,4) not null default 0,
  add column tdp_perc_comissaonv4_promtabl decimal(15,4) not null default 0,
  add column tdp_id_tipo_sngpc tinyint not null default 0,
  add column tdp_medicamento char(1) not null default '0';

alter table tdppar
  add column tdp_alterar_preco_venda char(1) not null default '0',
  add column tdp_liberar_descto_balcao char(1) not null default '0',
  add column tdp_emitir_etiquetas char(1) not null default '0',
  add column tdp_prom_cheque_pre char(1) not null default '0',
  add column tdp_sistema_fidelidade char(1) not null default '0',
  add column tdp_prom_tele char(1) not null default '0',
  add column tdp_altera_descr char(1) not null default '0',
  add column tdp_alterar_preco_baixo char(1) not null default '0',
  add column tdp_bloq_todos_desctos char(1) not null default '0',
  add column tdp_casas_decimais char(1) not null default '0';

-- The campaign of a product's alternative (0: none).
alter table ligaux add column aux_cod_campanha int not null default 0;
