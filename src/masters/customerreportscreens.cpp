#include "masters/masterscreens.h"

#include "framework/registry.h"
#include "masters/customerimportform.h"
#include "masters/customerprintforms.h"

namespace vn::masters {

namespace {

// The customer master's own function: its print window takes its rights.
constexpr framework::MenuPosition kCustomerMasterFunction{6, 1};

template <class Form>
framework::ScreenRegistry::Factory make()
{
    return [](framework::FormEnv& env) { return std::make_unique<Form>(env); };
}

} // namespace

void registerCustomerReportScreens(framework::ScreenRegistry& registry)
{
    using framework::Modality;
    // pctm is a screen's print window: the customer master's print right
    // reaches it, under the master's own function whatever opens it.
    registry.add(QStringLiteral("pctm"), make<PCtmForm>(), kCustomerMasterFunction, Modality::Modal);
    // The others take their function from the function table by form name.
    registry.add(QStringLiteral("plabelc"), make<PLabelCForm>(), std::nullopt, Modality::Modal);
    registry.add(QStringLiteral("pmebcard"), make<PMebCardForm>(), std::nullopt, Modality::Modal);
    registry.add(QStringLiteral("pmebdi"), make<PMebDiForm>(), std::nullopt, Modality::Modal);
    registry.add(QStringLiteral("pbirth"), make<PBirthForm>(), std::nullopt, Modality::Modal);
    registry.add(QStringLiteral("pctmenddate"), make<PCtmEndDateForm>(), std::nullopt, Modality::Modal);
    registry.add(QStringLiteral("pctmfirst"), make<PCtmFirstForm>(), std::nullopt, Modality::Modal);
    registry.add(QStringLiteral("ctmin"), make<CustomerImportForm>(), std::nullopt, Modality::Modal);
}

} // namespace vn::masters
